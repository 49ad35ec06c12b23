/*
 * Checks how a bot lays a held tile onto melds already on the table, and how the hand ends once
 * the bot is down to one tile. Each test starts a hand, puts melds down with AddMeld, replaces the
 * bot's tiles with Give, and then calls Isle directly or Play for a turn's own order of steps. The
 * outcome is read back from the meld lists, the bot's remaining tiles, its isleCount and the
 * seats' scores.
 */
#include "bot/BotProbe.hpp"
#include "platform/BoxCollider2D.hpp"

using namespace bottest;

namespace {

// The seat indexes tileList, so the order of melds in a case matters only among melds of the same
// seat.
struct TableMeld {
    int seat;
    std::vector<Face> tiles;
};

// The defaults let a row stop early: with laid at -1 the loop never reads the meld, the end or the
// charge.
struct LayOffCase {
    const char* what;
    std::vector<TableMeld> melds;
    std::vector<Face> hand;
    int laid;  // position in the hand of the tile laid off, or -1
    int meldSeat = 0;
    // Counted within the seat, not over the table: the second of seat 1's two melds is 1.
    int meldIndex = 0;
    bool inFront = false;
    float charge = 0;  // on the meld's seat
    int botSeat = 2;
    // The hand number passed to StartHand; 1 gives the riziko hand, where the expected charge
    // doubles.
    int hand2or1 = 2;
    bool opened = true;
};

}  // namespace

class BotLayOffTest : public BotTable {};

TEST_F(BotLayOffTest, LaysOffOneLooseOrWeakTileOntoTheFirstMeldThatTakesIt) {
    const std::vector<Face> red678 = {red(6), red(7), red(8)};
    // A lay-off onto another seat's meld charges that seat 5 times the tile's number, so red 5
    // costs 25, and 10 times in the riziko hand, so 50. The bot's own meld costs nothing. Each
    // hand has a second tile because an opened bot holding just one ends the hand instead of
    // laying off. In the row with melds of seats 3 and 1, seat 3's is put down first, yet red 5
    // goes to seat 1 for 25: the seats' order decides.
    const LayOffCase cases[] = {
        {"not opened: nothing", {{3, red678}}, {red(5), blue(1)}, -1, 0, 0, false, 0, 2, 2, false},
        {"red 5 in front of seat 3's red 6-7-8, seat 3 charged", {{3, red678}}, {red(5), blue(1)}, 0, 3, 0, true, 25},
        {"the same in a riziko hand", {{3, red678}}, {red(5), blue(2)}, 0, 3, 0, true, 50, 2, 1},
        {"onto its own meld for nothing", {{2, red678}}, {red(5), blue(1)}, 0, 2, 0, true, 0},
        {"red 9 behind the human's red 6-7-8", {{0, red678}}, {red(9), blue(1)}, 0, 0, 0, false, 45},
        {"red 9 behind the joker ending the human's red 6-7", {{0, {red(6), red(7), joker(8)}}}, {red(9), blue(1)},
         0, 0, 0, false, 45},
        {"on the human's run the tile before the joker decides, not the joker's record",
         {{0, {red(6), red(7), joker()}}}, {red(9), blue(2)}, 0, 0, 0, false, 45},
        {"nothing behind a joker standing for 13", {{0, {red(11), red(12), joker(13)}}}, {red(13), blue(1)}, -1},
        {"nothing behind a bot's run ending in 13", {{1, {red(11), red(12), red(13)}}}, {red(1), blue(1)}, -1},
        {"nothing in front of a run beginning with 1", {{1, {red(1), red(2), red(3)}}}, {red(13), blue(1)}, -1},
        {"red 1 in front of red 2-3-4", {{1, {red(2), red(3), red(4)}}}, {red(1), blue(1)}, 0, 1, 0, true, 5},
        {"yellow 7 behind a set of three 7s", {{3, {black(7), blue(7), red(7)}}}, {yellow(7), blue(1)}, 0, 3, 0, false, 35},
        {"no 7 onto a set of four with a joker", {{3, {black(7), blue(7), red(7), joker(7)}}}, {yellow(7), blue(1)}, -1},
        {"nothing onto a pair", {{3, {red(9), joker(9)}}}, {red(9, 1), blue(1)}, -1},
        {"a held joker stays held", {{1, {yellow(2), yellow(3), yellow(4)}}}, {joker(), blue(13)}, -1},
        {"both loose tiles fit: the first loose one, onto the first seat's meld",
         {{3, {red(6, 1), red(7, 1), red(8, 1)}}, {1, red678}}, {red(9), red(5)}, 1, 1, 0, true, 25},
        {"a later meld of a seat when the first does not take it",
         {{1, {blue(2), blue(3), blue(4)}}, {1, red678}}, {red(9), black(1)}, 0, 1, 1, false, 45},
        {"a weak-group tile when no loose tile fits", {{2, {blue(9), blue(10), blue(11)}}},
         {red(1), blue(7), blue(8)}, 2, 2, 0, true, 40, 3},
        {"both tiles of a weak group fit: its first", {{1, {blue(4), blue(5), blue(6)}}, {2, {blue(9), blue(10), blue(11)}}},
         {red(1), blue(7), blue(8)}, 1, 1, 0, false, 35, 3},
        // A set led by a joker whose record carries 5: the two passes read different tiles of it.
        {"loose pass: the set's first non-joker decides", {{3, {joker(5), blue(7), red(7)}}}, {yellow(7), black(1)},
         0, 3, 0, false, 35},
        {"weak pass: the set's first tile decides, joker or not, so no 7",
         {{3, {joker(5), blue(7), red(7)}}}, {yellow(7), yellow(8), black(1)}, -1},
        {"weak pass: the set's first tile decides, so a 5 goes behind the 7s",
         {{3, {joker(5), blue(7), red(7)}}}, {yellow(5), yellow(6), black(1)}, 0, 3, 0, false, 25},
    };
    for (const LayOffCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new hand for each case, so that melds, scores and isleCount do not carry over.
        StartHand(c.hand2or1);
        for (const TableMeld& m : c.melds) AddMeld(m.seat, m.tiles);
        // A copy of the lists that still shares the records: comparing with it later shows both a
        // changed length and a replaced record.
        const auto before = Open().tileList;
        const auto codes = Open().subGroupType;
        Bot& bot = BotAt(c.botSeat);
        bot.isOpened = c.opened;
        bot.isDouble = false;
        // Give returns the records in the order of the case, which keeps laid usable as an index
        // after the bot's own list has shrunk.
        auto hand = Give(bot, c.hand);

        BotProbe::Isle(bot);

        // The total over the seats is compared as well as the one seat's score, to catch a charge
        // that lands on a wrong seat.
        float charged = 0;
        for (float s : Scores()) charged += s;
        if (c.laid < 0) {
            EXPECT_EQ(Open().tileList, before);
            EXPECT_EQ(bot.botTiles, hand);
            EXPECT_EQ(bot.isleCount, 0);
            EXPECT_FLOAT_EQ(charged, 0);
            continue;
        }
        const TileRef& held = hand[c.laid];
        EXPECT_FALSE(ContainsRecord(bot.botTiles, held));
        EXPECT_EQ(bot.botTiles.size(), hand.size() - 1);
        EXPECT_EQ(bot.isleCount, 1);
        EXPECT_FLOAT_EQ(Scores()[c.meldSeat], c.charge);
        EXPECT_FLOAT_EQ(charged, c.charge);
        EXPECT_EQ(Open().subGroupType, codes);

        const TileGroup& meld = Open().tileList[c.meldSeat][c.meldIndex];
        const TileGroup& old = before[c.meldSeat][c.meldIndex];
        ASSERT_EQ(meld.size(), old.size() + 1);
        const TileRef& added = c.inFront ? meld.front() : meld.back();
        // The two records differ but must name the same piece, colour and number, so one tile is
        // neither doubled nor swapped.
        EXPECT_NE(added, held) << "the meld gets a record of its own";
        EXPECT_EQ(added->Obj, held->Obj);
        EXPECT_EQ(added->Color, held->Color);
        EXPECT_EQ(added->Number, held->Number);

        // The neighbour is the end tile from before the lay-off. The new piece lies 0.82 * 0.75 =
        // 0.615 from it along the neighbour's own right axis, which also holds for melds that are
        // turned towards their seat.
        const Transform& anchor = (c.inFront ? old.front() : old.back())->Obj->transform;
        const Transform& placed = held->Obj->transform;
        const Vector3 step = anchor.right() * (0.82f * 0.75f);
        const Vector3 at = c.inFront ? anchor.position - step : anchor.position + step;
        EXPECT_NEAR(placed.position.x, at.x, 1e-4);
        EXPECT_NEAR(placed.position.y, at.y, 1e-4);
        EXPECT_NEAR(placed.position.z, at.z, 1e-4);
        EXPECT_EQ(placed.rotation, anchor.rotation);
        EXPECT_EQ(placed.localScale, anchor.localScale);
        EXPECT_TRUE(held->Obj->activeSelf());
        EXPECT_FALSE(held->Obj->GetComponent<BoxCollider2D>()->enabled);
    }
}

TEST_F(BotLayOffTest, LaysOffOneTileATurnAndThreeAHand) {
    StartHand(2);
    AddMeld(1, {red(5), red(6), red(7)});
    AddMeld(1, {blue(5), blue(6), blue(7)});
    Bot& bot = BotAt(2);
    bot.isOpened = true;
    bot.isDouble = false;
    // Red 4 from the weak run red 3-4, then red 3 loose, then blue 8 from the weak run blue 8-9.
    auto hand = Give(bot, {red(3), red(4), blue(8), blue(9), black(13)});
    // Each entry lists the hand positions left after one call of Isle. The fourth equals the third
    // although blue 9 would fit behind the blue 8 just laid: isleCount has reached 3.
    const std::vector<std::vector<int>> after = {{0, 2, 3, 4}, {2, 3, 4}, {3, 4}, {3, 4}};
    for (std::size_t turn = 0; turn < after.size(); ++turn) {
        SCOPED_TRACE(turn);
        BotProbe::Isle(bot);
        EXPECT_EQ(Positions(bot.botTiles, hand), after[turn]);
    }
    EXPECT_EQ(bot.isleCount, 3);
    EXPECT_EQ(Open().tileList[1][0].size(), 5u);
    EXPECT_EQ(Open().tileList[1][1].size(), 4u);
    // Seat 1 pays for all three tiles, 5 * 15 = 75, whichever of its two melds took them.
    EXPECT_FLOAT_EQ(Scores()[1], 5 * (4 + 3 + 8));
}

TEST_F(BotLayOffTest, AnOpenedBotWithOneTileEndsTheHandEvenAfterThreeLayOffs) {
    // With 3 the lay-off limit is already used up, so this shows that the one-tile check does not
    // depend on it.
    for (int laidOff : {0, 3}) {
        SCOPED_TRACE(laidOff);
        StartHand(2);
        AddMeld(1, {red(5), red(6), red(7)});
        Bot& bot = BotAt(2);
        bot.isOpened = true;
        bot.isDouble = false;
        bot.isleCount = laidOff;
        Give(bot, {red(8)});
        BotProbe::Isle(bot);
        // Red 8 would fit behind red 7, so the unchanged hand and meld show that ending the hand
        // comes before any lay-off.
        EXPECT_EQ(bot.botTiles.size(), 1u) << "nothing laid off";
        EXPECT_EQ(Open().tileList[1][0].size(), 3u);
        EXPECT_FLOAT_EQ(Scores()[2], -100);
        EXPECT_EQ(Find<DontDestroy>().gameCount, 3);
    }
}

TEST_F(BotLayOffTest, ALayOffThatLeavesOneTileEndsTheHandAtTheNextFinishCheck) {
    StartHand(2);
    AddMeld(1, {red(5), red(6), red(7)});
    Bot& bot = BotAt(2);
    bot.isOpened = true;
    bot.isDouble = false;
    Give(bot, {red(8), blue(1)});
    // Play covers just the play part of a turn, so the groups it works from are arranged here
    // first.
    BotProbe::ArrangeTiles(bot);
    BotProbe::Play(bot);
    RunFrames(3);  // open, check, lay off, check

    // Red 8 went behind red 7, which leaves blue 1 as the single tile that ends the hand for -100.
    EXPECT_EQ(Open().tileList[1][0].size(), 4u);
    ASSERT_EQ(bot.botTiles.size(), 1u) << "the last tile is not discarded";
    EXPECT_FLOAT_EQ(Scores()[2], -100);
    EXPECT_EQ(Spot(2).tileCount, 0);
    EXPECT_EQ(Find<DontDestroy>().gameCount, 3);
    // Further frames must neither pass the turn nor end the hand again, which would move gameCount
    // beyond 3.
    RunFrames(4);
    EXPECT_FALSE(Logged("Passing turn"));
    EXPECT_EQ(Find<DontDestroy>().gameCount, 3);
}
