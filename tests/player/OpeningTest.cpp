/*
 * Drives the human seat's opening through the on-screen buttons and checks the log, warning panel,
 * melds, sums and rack afterwards. A test fills the rack, sets up the other seats where they
 * matter, taps OpenSeriBtn for runs and sets or OpenCiftBtn for pairs, and compares the result
 * with what was held before. Two shared values per seat carry the rules: firstTileSums is the
 * opening that rivals are measured against, tileSums the worth of the tiles laid down. The rack
 * must be ready before the tap, and whatever must stay unchanged has to be copied before it.
 */
#include <array>
#include "player/HumanTable.hpp"
#include "table/PassDestination.hpp"

namespace {

// One first press of the runs button. A refusal takes two forms: 50 or less raises the panel,
// while a value above 50 that fails to beat the table does nothing visible, so opens and panel are
// both false.
struct FirstOpeningCase {
    const char* what;
    // Tokens fill the slots from 0 upwards and a dot leaves a slot empty, which is what separates
    // the groups. In "k13 b13 r13 . r3 r4 r5 . y9" the set is on slots 0 to 2, the run on 4 to 6
    // and the loose tile on 8.
    const char* rack;
    std::array<int, 4> onTable;  // opening values already written, by seat
    int value;                   // what the strong groups are worth
    bool opens;
    bool panel;
};

}  // namespace

class OpeningTest : public HumanTable {
protected:
    // Returns the live list, so a test that compares before and after a press must take a copy
    // first.
    std::vector<TileGroup>& HumanMelds() { return Open().tileList[0]; }
    bool Panel() { return Shown("OpenWarningPanel"); }
    Vector3 OriginOf(int seat) { return Open().openTilePoints[seat]->position; }
};

TEST_F(OpeningTest, AFirstRunOpeningNeedsMoreThanFiftyAndMoreThanEveryOpeningOnTheTable) {
    // The values are plain sums over the grouped tiles, without the loose y9: 30 + 20 = 50, 39 +
    // 12 = 51, 33 + 22 = 55, 39 + 22 = 61 and 39 + 21 = 60.
    const FirstOpeningCase cases[] = {
        {"50 is refused", "k10 b10 r10 . r2 r3 r4 r5 r6 . y9", {0, 0, 0, 0}, 50, false, true},
        {"51 opens", "k13 b13 r13 . r3 r4 r5 . y9", {0, 0, 0, 0}, 51, true, false},
        {"a bot's 60 makes 55 do nothing, silently", "k11 b11 r11 . r4 r5 r6 r7 . y9", {0, 0, 60, 0}, 55, false, false},
        {"61 beats a bot's 60", "k13 b13 r13 . r4 r5 r6 r7 . y9", {0, 0, 60, 0}, 61, true, false},
        {"an equal value is not enough", "k13 b13 r13 . r6 r7 r8 . y9", {0, 60, 0, 0}, 60, false, false},
    };
    for (const FirstOpeningCase& c : cases) {
        SCOPED_TRACE(c.what);
        HumanDrew(c.rack);
        // Only the rivals get a value here. Seat 0 belongs to the human and must still be 0 after
        // a refused press.
        for (int seat = 1; seat < 4; ++seat) Open().firstTileSums[seat] = c.onTable[seat];
        const std::vector<TileRef> held = Human().playerTiles;
        GameObject* firstPiece = PieceOnSlot(0);

        Tap("OpenSeriBtn");

        EXPECT_TRUE(Logged("Tile Sum is: " + std::to_string(c.value)));
        EXPECT_EQ(Panel(), c.panel);
        // The log line goes with the panel, so the silent refusal of 55 against 60 produces
        // neither.
        EXPECT_EQ(Logged("açılamadı"), c.panel);
        EXPECT_EQ(Logged("Open tiles"), c.opens);
        EXPECT_EQ(Human().isOpened, c.opens);
        EXPECT_FALSE(Human().openedDouble);
        EXPECT_EQ(Find<TurnSystem>().anyoneOpened, c.opens);
        if (!c.opens) {
            EXPECT_TRUE(HumanMelds().empty());
            EXPECT_EQ(Human().playerTiles, held);
            // The value was worked out and logged, yet a refusal must not store it in either sum.
            EXPECT_EQ(Open().firstTileSums[0], 0);
            EXPECT_EQ(Open().tileSums[0], 0);
            EXPECT_EQ(PieceOnSlot(0), firstPiece);
            if (c.panel) {
                Tap("OpenWarningPanelClose");
                EXPECT_FALSE(Panel());
            }
            continue;
        }
        EXPECT_EQ(Open().firstTileSums[0], c.value);
        EXPECT_EQ(Open().tileSums[0], c.value);
        EXPECT_EQ(LabelText("OpenValue0"), std::to_string(c.value));
        ASSERT_EQ(HumanMelds().size(), 2u);
        // The reading's own group lists, records and all, are the melds now.
        EXPECT_EQ(HumanMelds()[0], Human().strongGroups[0]);
        EXPECT_EQ(HumanMelds()[1], Human().strongGroups[1]);
        // The set of 13s is stored first and typed 1, the run second and typed 0, in the same
        // order as the melds.
        EXPECT_EQ(Open().subGroupType[0], (std::vector<int>{1, 0}));
        // Only the loose tile stays, on its slot; the others left theirs by a plain write.
        ASSERT_EQ(Human().playerTiles.size(), 1u);
        EXPECT_EQ(Human().playerTiles[0], held.back());
        // Dots count as tokens too, so the index of the last token is the slot of the loose tile:
        // 9 tokens give slot 8 for the 51 rack, 10 give slot 9 for the 61 rack.
        const int kept = static_cast<int>(Tokens(c.rack).size()) - 1;
        for (int i = 0; i < 26; ++i) EXPECT_EQ(PieceOnSlot(i) != nullptr, i == kept) << "slot " << i;
        // The piece still points at slot 0 although that slot is now empty, so tempDest alone does
        // not prove that a piece lies on the rack.
        EXPECT_EQ(firstPiece->GetComponent<DragDrop2D>()->tempDest, Slot(0).GetComponent<IstakaDestination>());
        EXPECT_FALSE(Touchable(firstPiece));
        EXPECT_NEAR(firstPiece->transform.position.x, OriginOf(0).x, 1e-4);
        EXPECT_NEAR(firstPiece->transform.position.y, OriginOf(0).y, 1e-4);
    }
}

// The run is laid as 5 4 3 but logged as 3 4 5, so this dump comes after the groups are sorted.
// The whole tail of the log is compared, which means one extra or reordered line fails the test.
TEST_F(OpeningTest, ARunOpeningLogsItsValueAndItsReadingBeforeItLaysTheMeldsOut) {
    HumanDrew("k13 b13 r13 . r5 r4 r3 . y9");
    Tap("OpenSeriBtn");
    const std::vector<std::string> expected = {
        "Tile Sum is: 51", "Strong Groups: 2", "Weak Groups: 0", "Non-Sequential Tiles: 1", "Strong Groups:", "Group:",
        "black 13",        "blue 13",          "red 13",          "Group:",                  "red 3",          "red 4",
        "red 5",           "Weak Groups:",     "Non-Sequential Tiles:", "yellow 9",          "Open tiles",     "bot level: 0"};
    EXPECT_EQ(LogFrom("Tile Sum is: 51"), expected);
}

// A pairs opening is judged by the number of pairs, not by their worth: 28 in three pairs fails
// for want of a fourth, and 32 in four pairs passes although it is below 51.
TEST_F(OpeningTest, AFirstPairsOpeningNeedsFourPairsAndWritesHowManyThereAre) {
    struct Case {
        const char* what;
        const char* rack;
        int pairs;
        int value;
        bool opens;
    };
    // Each pair adds both tiles, and the pair of two jokers adds 0: 10 + 18 + 0 + 4 = 32. In the
    // second rack the joker copies its partner, 10 + 18 + 4 + 26 = 58.
    const Case cases[] = {
        {"four pairs, one of them the two jokers", "r5 r5' . k9 k9' . J Q . b2 b2' . y7", 4, 32, true},
        {"a joker's pair counts twice its partner", "r5 J . k9 k9' . b2 b2' . y13 y13' . y7", 4, 58, true},
        {"three pairs are refused", "r5 r5' . k9 k9' . J Q . y7", 3, 28, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HumanDrew(c.rack);
        Open().firstTileSums[2] = 90;  // a pairs opening is compared with nothing

        Tap("OpenCiftBtn");

        // The pairs button logs "Open tiles" before it decides, so this line exists even for a
        // refusal, and the group count must follow it directly.
        const auto lines = LogFrom("Open tiles");
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], "Strong Groups: " + std::to_string(c.pairs));
        EXPECT_TRUE(Logged("Tile Sum is: " + std::to_string(c.value)));
        EXPECT_EQ(CountLogged("Open tiles"), c.opens ? 2 : 1);
        // Each pair is laid out with the opening label as it is appended.
        EXPECT_EQ(CountLogged("bot level: 0"), c.opens ? c.pairs : 0);
        EXPECT_EQ(Panel(), !c.opens);
        EXPECT_EQ(Human().isOpened, c.opens);
        EXPECT_EQ(Human().openedDouble, c.opens);
        if (!c.opens) {
            EXPECT_TRUE(HumanMelds().empty());
            // The refused rack has ten tokens, three of them dots, so all seven tiles must still
            // be held.
            EXPECT_EQ(Human().playerTiles.size(), Tokens(c.rack).size() - 3);
            continue;
        }
        // For pairs the two sums part ways: the first press stores 4 as the opening value and 58
        // or 32 as the worth of the tiles. The label shows the count.
        EXPECT_EQ(Open().firstTileSums[0], c.pairs);
        EXPECT_EQ(Open().tileSums[0], c.value);
        EXPECT_EQ(LabelText("OpenValue0"), std::to_string(c.pairs));
        EXPECT_EQ(HumanMelds().size(), 4u);
        EXPECT_EQ(Open().subGroupType[0], (std::vector<int>{2, 2, 2, 2}));
        EXPECT_EQ(Human().playerTiles.size(), 1u);
        EXPECT_TRUE(Find<TurnSystem>().anyoneOpened);
    }
}

// The human's tiles are worth 58 but stand as 4, so the bot's 51 has to beat only 4. Comparing it
// with tileSums instead would keep the bot from opening.
TEST_F(OpeningTest, APairsOpeningStandsOnTheTableAsItsNumberOfPairsSoABotsRunOpeningOf51BeatsIt) {
    HumanDrew("r5 J . k9 k9' . b2 b2' . y13 y13' . y7");
    Tap("OpenCiftBtn");
    ASSERT_TRUE(Human().openedDouble);
    ASSERT_EQ(Open().tileSums[0], 58);

    Bot& bot = BotAt(2);
    bot.isDouble = false;
    // Four 6s make 24 and the red 8 9 10 makes 27, together 51. The blue 1 belongs to neither
    // group.
    Give(bot, {bottest::black(6), bottest::blue(6), bottest::red(6), bottest::yellow(6), bottest::red(8), bottest::red(9),
               bottest::red(10), bottest::blue(1)});
    // The bot's tiles are grouped first, then valued, then opened.
    BotProbe::ArrangeTiles(bot);
    ASSERT_EQ(BotProbe::CalculateTileSum(bot, false), 51);
    BotProbe::OpenTiles(bot);

    EXPECT_TRUE(bot.isOpened);
    EXPECT_EQ(Open().firstTileSums, (std::vector<int>{4, 0, 51, 0}));
    EXPECT_EQ(LabelText("OpenValue0"), "4");
}

TEST_F(OpeningTest, ARackOfNothingButMeldsCannotOpenSinceATileMustStayForTheDiscard) {
    // Both racks would otherwise qualify: the first is worth 51, and the second holds four pairs,
    // the last being a joker with the red 8. Only the lack of a spare tile stops them.
    const std::pair<const char*, const char*> cases[] = {{"OpenSeriBtn", "k13 b13 r13 . r3 r4 r5"},
                                                         {"OpenCiftBtn", "r5 r5' . k9 k9' . b2 b2' . J r8"}};
    for (const auto& [button, rack] : cases) {
        SCOPED_TRACE(button);
        HumanDrew(rack);
        const std::vector<TileRef> held = Human().playerTiles;
        Tap(button);
        EXPECT_TRUE(Logged("Taş kalmadı, açamazsınız"));
        // This refusal comes before the line that a pairs press otherwise logs even when it fails.
        EXPECT_FALSE(Logged("Open tiles"));
        EXPECT_FALSE(Panel());
        EXPECT_FALSE(Human().isOpened);
        EXPECT_TRUE(HumanMelds().empty());
        EXPECT_EQ(Human().playerTiles, held);
    }
}

// After the first opening a press needs no minimum. It appends the new groups behind the old
// melds, raises tileSums and leaves firstTileSums as it was.
TEST_F(OpeningTest, LaterPressesAddMeldsOfTheOpeningsKindEachLaidOutInTurn) {
    struct Case {
        const char* what;
        const char* button;
        const char* opening;
        const char* adding;
        int value;
        std::vector<std::string> added;
        int opened;  // the opening value, unchanged by adding
        const char* kept;
    };
    const Case cases[] = {
        {"three runs after a run opening", "OpenSeriBtn", "k13 b13 r13 . r3 r4 r5 . y9", "b1 b2 b3 . k4 k5 k6 . r7 r8 r9 . y9",
         51, {"b1 b2 b3", "k4 k5 k6", "r7 r8 r9"}, 51, "y9"},
        {"three pairs after a pairs opening", "OpenCiftBtn", "r5 r5' . k9 k9' . J Q . b2 b2' . y7",
         "r6 r6' . b8 b8' . k12 k12' . y7", 32, {"r6 r6", "b8 b8", "k12 k12"}, 4, "y7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HumanDrew(c.opening);
        Tap(c.button);
        ASSERT_TRUE(Human().isOpened);
        const std::size_t before = HumanMelds().size();
        const std::vector<TileGroup> opened = HumanMelds();
        // The rack is refilled within the same hand, so the human stays opened and the second tap
        // counts as adding.
        Rack(c.adding);
        ClearLog();

        Tap(c.button);

        // A pairs press logs the line once before it reads the value, and once more as it adds.
        EXPECT_EQ(CountLogged("Open tiles"), std::string(c.button) == "OpenCiftBtn" ? 2 : 1);
        EXPECT_FALSE(Panel());
        ASSERT_EQ(HumanMelds().size(), before + c.added.size());
        for (std::size_t k = 0; k < before; ++k) EXPECT_EQ(HumanMelds()[k], opened[k]);
        int added = 0;
        const Transform& origin = *Open().openTilePoints[0];
        for (std::size_t k = 0; k < c.added.size(); ++k) {
            // New melds continue the numbering of the old ones. The first added run is meld 2 and
            // lies 1.5 units up; the first added pair is meld 4 and lies 3 units up.
            const std::size_t g = before + k;
            const TileGroup& meld = HumanMelds()[g];
            EXPECT_EQ(Picture(meld), c.added[k]);
            for (auto& t : meld) added += t->Number;
            // Meld g lies g rows up from the origin.
            Vector3 expected = origin.position + origin.up() * (0.75f * static_cast<float>(g));
            EXPECT_NEAR(meld.front()->Obj->transform.position.x, expected.x, 1e-4);
            EXPECT_NEAR(meld.front()->Obj->transform.position.y, expected.y, 1e-4);
        }
        // The runs add 6 + 15 + 24 = 45 to 51 and give 96; the pairs add 12 + 16 + 24 = 52 to 32
        // and give 84.
        EXPECT_EQ(Open().tileSums[0], c.value + added);
        EXPECT_EQ(Open().firstTileSums[0], c.opened);
        EXPECT_EQ(LabelText("OpenValue0"), std::to_string(c.opened));
        ASSERT_EQ(Human().playerTiles.size(), 1u);
        EXPECT_EQ(Human().playerTiles[0]->Obj, PieceOf(c.kept));
    }
}

// The kind of the first opening binds the later presses, and a press with nothing to add, before
// the draw or in a bot's turn is refused as well. Each of these shows the panel.
TEST_F(OpeningTest, RefusedPressesShowThePanelAndOpenNothing) {
    struct Case {
        const char* what;
        const char* opening;  // pressed with the opening's own button first, or none
        const char* openWith;
        const char* rack;
        const char* button;
        bool drawn = true;
        bool botsTurn = false;
    };
    const Case cases[] = {
        {"the pairs button after a run opening", "k13 b13 r13 . r3 r4 r5 . y9 . k2", "OpenSeriBtn",
         "r6 r6' . b8 b8' . y9 . k2", "OpenCiftBtn"},
        {"the runs button after a pairs opening", "r5 r5' . k9 k9' . J Q . b2 b2' . y7 . k2", "OpenCiftBtn",
         "b1 b2 b3 . k4 k5 k6 . y7 . k2", "OpenSeriBtn"},
        {"nothing to add after a run opening", "k13 b13 r13 . r3 r4 r5 . y9 . k2", "OpenSeriBtn", "y9 . k2", "OpenSeriBtn"},
        {"nothing to add after a pairs opening", "r5 r5' . k9 k9' . J Q . b2 b2' . y7 . k2", "OpenCiftBtn", "y7 . k2",
         "OpenCiftBtn"},
        {"no run opening before the draw", nullptr, nullptr, "k13 b13 r13 . r3 r4 r5 . y9", "OpenSeriBtn", false},
        {"no pairs opening in a bot's turn", nullptr, nullptr, "r5 r5' . k9 k9' . J Q . b2 b2' . y7", "OpenCiftBtn", true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.drawn) {
            HumanDrew(c.opening ? c.opening : c.rack);
        } else {
            // Without HumanDrew the hand is still waiting for the draw, so a rack worth 51 is
            // refused for its timing alone.
            StartHand(2);
            Rack(c.rack);
        }
        if (c.opening) {
            Tap(c.openWith);
            ASSERT_TRUE(Human().isOpened);
            Rack(c.rack);
        }
        if (c.botsTurn) Game().playersTurn = false;
        // Taken after the optional opening, so the comparison covers just the refused press.
        const std::vector<TileGroup> melds = HumanMelds();
        const std::vector<TileRef> held = Human().playerTiles;
        const int sums = Open().tileSums[0];
        ClearLog();

        Tap(c.button);

        EXPECT_TRUE(Panel());
        EXPECT_EQ(HumanMelds(), melds);
        EXPECT_EQ(Human().playerTiles, held);
        EXPECT_EQ(Open().tileSums[0], sums);
        // The turn is checked before the rack is read; a pairs press that gets as far as the
        // reading logs its two lines whatever follows.
        const bool read = c.drawn && !c.botsTurn;
        EXPECT_EQ(LoggedStarting("Strong PH: "), read);
        EXPECT_EQ(CountLogged("Open tiles"), read && std::string(c.button) == "OpenCiftBtn" ? 1 : 0);
    }
}

TEST_F(OpeningTest, OpeningWithTheTileTakenFromTheLeftDiscardSparesTheKeptTileFine) {
    StartHand(2);
    GameObject* taken = PieceOf("r13");
    Bot& seat3 = BotAt(3);
    // The red 13 may have been dealt elsewhere. Seat 3 has to hold it before it can discard it.
    if (std::none_of(seat3.botTiles.begin(), seat3.botTiles.end(), [&](const TileRef& t) { return t->Obj == taken; }))
        SwapPieces(taken, seat3.botTiles.front()->Obj);
    SeatThreeDiscards(taken);
    const Vector3 spot = Object("PassDestination3").transform.position;
    Touch(spot, TouchPhase::Began);
    Touch(Slot(20).transform.position, TouchPhase::Moved);
    Touch(Slot(20).transform.position, TouchPhase::Ended);
    ASSERT_TRUE(Held(taken));
    ASSERT_TRUE(Human().tookFromSide);
    // The taken red 13 is part of the set of 13s, so the opening puts it on the table. Two loose
    // tiles remain, one of them for the discard.
    Rack("k13 b13 r13 . r3 r4 r5 . y9 . b6");
    const float seat0 = Scores()[0];

    Tap("OpenSeriBtn");
    ASSERT_TRUE(Human().isOpened);
    EXPECT_FALSE(Held(taken));
    // Discarding ends the turn, and the check of the taken tile is logged then. The tile has left
    // the rack by now, so no fine is logged, the score stays and the flag is cleared.
    MouseDrag(PieceOf("y9")->transform.position, Object("PassDestination0").transform.position);

    EXPECT_TRUE(Logged("checking tookedTiles"));
    EXPECT_FALSE(Logged("Fine"));
    EXPECT_FLOAT_EQ(Scores()[0], seat0);
    EXPECT_FALSE(Human().tookFromSide);
    EXPECT_EQ(Find<TurnSystem>().currentPlayerIndex, 1);
}
