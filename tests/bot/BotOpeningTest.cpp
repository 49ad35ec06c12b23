/*
 * Checks when a bot may put its first melds on the table, and what it adds once it has opened.
 * Give sets the hand, ArrangeTiles sorts it into groups, and OpenTiles then acts on those groups,
 * so the calls must keep this order. The results are read from OpenManager's meld lists and sums,
 * the seat's label, the log and the positions of the pieces.
 */
#include <array>
#include "bot/BotProbe.hpp"
#include "platform/Label.hpp"

using namespace bottest;

class BotOpeningTest : public BotTable {
protected:
    void SetUp() override {
        BotTable::SetUp();
        StartHand(2);
    }
    std::string OpenLabel(int seat) { return Object("OpenValue" + std::to_string(seat)).GetComponent<Label>()->text(); }
    // Where an opening lays tile t of the seat's meld g.
    Vector3 LaidAt(int seat, int g, int t) {
        const Transform& origin = Object("OpenTilePoint" + std::to_string(seat)).transform;
        // Tiles step 0.615 along the seat's right axis and melds 0.75 along its up axis: tile 2 of
        // meld 1 lies 1.23 to the right and 0.75 up.
        return origin.position + origin.right() * (0.75f * 0.82f * static_cast<float>(t)) +
               origin.up() * (0.75f * static_cast<float>(g));
    }
    // Starting at firstMeld skips melds that lie elsewhere, while g remains the index in the whole
    // list, so a meld added second is expected in row 1.
    void ExpectLaidOut(int seat, int firstMeld) {
        const auto& melds = Open().tileList[seat];
        for (std::size_t g = static_cast<std::size_t>(firstMeld); g < melds.size(); ++g)
            for (std::size_t t = 0; t < melds[g].size(); ++t) {
                GameObject* piece = melds[g][t]->Obj;
                const Vector3 at = LaidAt(seat, static_cast<int>(g), static_cast<int>(t));
                EXPECT_TRUE(piece->activeSelf());
                EXPECT_NEAR(piece->transform.position.x, at.x, 1e-4) << g << "/" << t;
                EXPECT_NEAR(piece->transform.position.y, at.y, 1e-4) << g << "/" << t;
            }
    }
};

namespace {
// Four 5s give 20 and red 9-10-11 gives 30, together 50. The blue 1 fits no group and stays in the
// hand.
const std::vector<Face> k50 = {black(5), blue(5), red(5), yellow(5), red(9), red(10), red(11), blue(1)};
// 24 for the 6s and 27 for the run, one more than k50.
const std::vector<Face> k51 = {black(6), blue(6), red(6), yellow(6), red(8), red(9), red(10), blue(1)};
// 36 and 24, exactly the 60 that some rows set as an earlier opening.
const std::vector<Face> k60 = {red(11), red(12), red(13), black(7), black(8), black(9), blue(1)};
// 28 and 33, the least that beats an opening of 60.
const std::vector<Face> k61 = {black(7), blue(7), red(7), yellow(7), red(10), red(11), red(12), blue(1)};
}  // namespace

TEST_F(BotOpeningTest, OpensWithRunsAndSetsWorthMoreThan50AndMoreThanEveryOpening) {
    struct OpenCase {
        const char* what;
        // Written straight into firstTileSums, by seat. The human's pairs opening stands there as
        // its number of pairs, 5, which is far below 51, while a bot's stands as its tile value
        // and so does raise the bar.
        std::array<int, 4> openings;
        std::vector<Face> hand;
        int value;
        bool opens;
        int seat = 3;  // the bot that tries
    };
    const OpenCase cases[] = {
        {"50 does not open", {0, 0, 0, 0}, k50, 50, false},
        {"51 opens on an empty table", {0, 0, 0, 0}, k51, 51, true},
        {"the human's 60 stops 60", {60, 0, 0, 0}, k60, 60, false},
        {"the human's 60 lets 61 through", {60, 0, 0, 0}, k61, 61, true},
        {"the human's five pairs stop nothing of 51", {5, 0, 0, 0}, k51, 51, true},
        {"a bot's pairs opening of 60 stops 60", {0, 60, 0, 0}, k60, 60, false},
        {"a bot's pairs opening of 60 lets 61 through", {0, 60, 0, 0}, k61, 61, true},
        {"seat 3's opening of 60 stops seat 1's 60", {0, 0, 0, 60}, k60, 60, false, 1},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed although SetUp has started a hand: a row that opens is followed by one that
        // expects no "Open tiles" in the log and no melds on the table.
        StartHand(2);
        auto& open = Open();
        for (int seat = 0; seat < 4; ++seat) open.firstTileSums[seat] = c.openings[seat];
        Bot& bot = BotAt(c.seat);
        bot.isDouble = false;
        auto hand = Give(bot, c.hand);
        BotProbe::ArrangeTiles(bot);
        // Copied before OpenTiles moves the groups out of the hand, for comparison with what
        // reaches the table.
        const auto groups = bot.strongGroups;
        // Stops here if the hand was not grouped as planned, since the checks below would then say
        // nothing about the minimum.
        ASSERT_EQ(BotProbe::CalculateTileSum(bot, false), c.value);

        BotProbe::OpenTiles(bot);

        // The counts are logged at every attempt.
        EXPECT_TRUE(Logged("Strong Groups: 2"));
        EXPECT_TRUE(Logged("Weak Groups: 0"));
        EXPECT_TRUE(Logged("Non-Sequential Tiles: 1"));
        EXPECT_EQ(Logged("Open tiles"), c.opens);
        EXPECT_EQ(bot.isOpened, c.opens);
        EXPECT_EQ(Find<TurnSystem>().anyoneOpened, c.opens);
        // A refused attempt must leave both sums alone; an accepted one writes the same value to
        // both.
        EXPECT_EQ(open.firstTileSums[c.seat], c.opens ? c.value : c.openings[c.seat]);
        EXPECT_EQ(open.tileSums[c.seat], c.opens ? c.value : 0);
        if (!c.opens) {
            EXPECT_TRUE(open.tileList[c.seat].empty());
            EXPECT_EQ(bot.botTiles, hand);
            continue;
        }
        EXPECT_EQ(open.tileList[c.seat], groups) << "the very records, in the order of the groups";
        ASSERT_EQ(bot.botTiles.size(), 1u);
        // Pieces are numbered 26 to a colour and two to a number, so 26 is the first copy of blue
        // 1.
        EXPECT_EQ(bot.botTiles[0]->Obj, Piece(26 * kBlue + 0));
        EXPECT_EQ(OpenLabel(c.seat), std::to_string(c.value));
        ExpectLaidOut(c.seat, 0);
    }
}

TEST_F(BotOpeningTest, APairsHandOpensWithFourPairsOrMoreAllAtOnce) {
    Bot& bot = BotAt(1);
    bot.isDouble = true;
    Give(bot, {red(5), red(5, 1), blue(8), blue(8, 1), black(3), black(3, 1), black(2)});
    BotProbe::ArrangeTiles(bot);
    BotProbe::OpenTiles(bot);
    EXPECT_FALSE(bot.isOpened) << "three pairs do not open";
    EXPECT_FALSE(Logged("Open tiles"));
    EXPECT_TRUE(Open().tileList[1].empty());

    // The two jokers pair up too, and such a pair is worth nothing.
    auto hand = Give(bot, {red(5), red(5, 1), blue(8), blue(8, 1), black(3), black(3, 1), red(11), red(11, 1),
                           blue(12), blue(12, 1), black(2), joker(0, 0), joker(0, 1)});
    BotProbe::ArrangeTiles(bot);
    ASSERT_EQ(bot.strongGroups.size(), 6u);
    BotProbe::OpenTiles(bot);

    EXPECT_TRUE(bot.isOpened);
    EXPECT_TRUE(Logged("Open tiles"));
    EXPECT_TRUE(Logged("Strong Groups: 6"));
    EXPECT_FALSE(Logged("Weak Groups: 0"));
    // The pairs of red 5, red 11, blue 8, blue 12 and black 3 make 78; the joker pair adds 0.
    const int value = 10 + 22 + 16 + 24 + 6;
    // Red pairs come first, then blue, then black, with rising numbers within a colour and the
    // jokers last, whatever the order in the hand.
    EXPECT_EQ(Positions(Open().tileList[1], hand),
              (std::vector<std::vector<int>>{{0, 1}, {6, 7}, {2, 3}, {8, 9}, {4, 5}, {11, 12}}));
    EXPECT_EQ(Open().subGroupType[1], (std::vector<int>{2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(Open().firstTileSums[1], value);
    EXPECT_EQ(Open().tileSums[1], value);
    EXPECT_EQ(OpenLabel(1), std::to_string(value));
    EXPECT_TRUE(Find<TurnSystem>().anyoneOpened);
    // Only position 10, the single black 2, stays behind.
    EXPECT_EQ(Positions(bot.botTiles, hand), (std::vector<int>{10}));
    ExpectLaidOut(1, 0);
}

TEST_F(BotOpeningTest, AnOpenedBotAddsEveryCompleteMeldWithoutMinimum) {
    Bot& bot = BotAt(2);
    bot.isOpened = true;
    bot.isDouble = false;
    auto& open = Open();
    AddMeld(2, {black(11), black(12), black(13)});
    // AddMeld sets no sums itself, so the test supplies them; 55 need not match the tiles of the
    // meld.
    open.firstTileSums[2] = 55;
    open.tileSums[2] = 55;

    Give(bot, {red(1), blue(5), black(9)});
    BotProbe::ArrangeTiles(bot);
    BotProbe::OpenTiles(bot);
    EXPECT_EQ(open.tileList[2].size(), 1u);
    EXPECT_FALSE(Logged("Strong Groups: 0")) << "nothing to add logs nothing";
    // A tile laid off in front of that meld: adding melds leaves the melds already down as they lie.
    Give(bot, {black(10), blue(5)});
    // Black 10 goes in front of black 11 and so lies one step before the seat's origin. Laying the
    // meld out again from its first tile would shift all four pieces by 0.615. Blue 5 keeps the
    // bot from being down to one tile.
    BotProbe::Isle(bot);
    ASSERT_EQ(open.tileList[2][0].size(), 4u);
    std::vector<Vector3> lying;
    for (auto& t : open.tileList[2][0]) lying.push_back(t->Obj->transform.position);

    auto hand = Give(bot, {red(1), red(2), red(3), blue(7), blue(8), blue(9), black(9)});
    BotProbe::ArrangeTiles(bot);
    BotProbe::OpenTiles(bot);

    ASSERT_EQ(open.tileList[2].size(), 3u);
    EXPECT_EQ(Positions(open.tileList[2][1], hand), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Positions(open.tileList[2][2], hand), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(open.subGroupType[2], (std::vector<int>{0, 0, 0}));
    // Red 1-2-3 adds 6 and blue 7-8-9 adds 24, giving 85. The black 10 laid off earlier is not
    // counted, and firstTileSums keeps the value of the opening.
    EXPECT_EQ(open.tileSums[2], 55 + 6 + 24);
    EXPECT_EQ(open.firstTileSums[2], 55);
    EXPECT_EQ(CountLogged("Strong Groups: 2"), 1);
    EXPECT_FALSE(Logged("Open tiles"));
    // isOpened was set by hand, and adding melds later does not count as an opening.
    EXPECT_FALSE(Find<TurnSystem>().anyoneOpened);
    EXPECT_EQ(Positions(bot.botTiles, hand), (std::vector<int>{6}));
    // Starts at meld 1, because meld 0 now begins before the origin; its tiles are compared with
    // their saved positions instead.
    ExpectLaidOut(2, 1);
    for (std::size_t t = 0; t < lying.size(); ++t) EXPECT_EQ(open.tileList[2][0][t]->Obj->transform.position, lying[t]) << t;
}
