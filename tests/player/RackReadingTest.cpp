/*
 * Checks how the human's rack is read into strong groups, weak groups and loose tiles, both for
 * runs and sets and for pairs. Tiles are put on chosen slots, ArrangeTiles cuts the rack into
 * stretches of neighbouring tiles, and the tests compare the three lists, the log and the number
 * left on a joker. A joker's number lives in two places, its piece's handler and its held record,
 * and the two can differ after a reading. Results share the held records, so writing a number to a
 * record shows in each list that holds it.
 */
#include <string>
#include <vector>
#include "support/TableFixture.hpp"
#include "player/Player.hpp"
#include "table/GameManager.hpp"
#include "table/OpenManager.hpp"
#include "table/PieceHandler.hpp"

namespace {
using Groups = std::vector<std::vector<std::string>>;
using Faces = std::vector<std::string>;

// Shows the record's own colour and number. A joker standing for blue 4 therefore appears as "red
// 4": it takes on the number but keeps its colour.
std::vector<std::string> Describe(const TileGroup& tiles) {
    std::vector<std::string> out;
    for (auto& t : tiles) out.push_back(t->Color + " " + std::to_string(t->Number));
    return out;
}
Groups Describe(const std::vector<TileGroup>& groups) {
    Groups out;
    for (auto& g : groups) out.push_back(Describe(g));
    return out;
}
}  // namespace

class RackReadingTest : public TableFixture {
protected:
    Player& Human() { return Find<Player>(); }
    // Holds these tiles on these slots and reads the rack.
    void Read(const std::vector<RackTile>& tiles, bool isDouble) {
        SetRack(tiles);
        // Cleared after the rack is set and before the reading, so the log tests see the reading's
        // lines from the first one on.
        ClearLog();
        Human().ArrangeTiles(isDouble);
    }
    // Reads the handler, not the record, because a failed try changes only the handler. With two
    // jokers it reports the first one held.
    int JokerNumber() {
        for (auto& t : Human().playerTiles)
            if (t->Obj->GetComponent<PieceHandler>()->isOkey) return t->Obj->GetComponent<PieceHandler>()->number;
        return -100;
    }
};

// Normal hand: a joker here is a real joker whose face (and so its record) reads "red 1".
TEST_F(RackReadingTest, RunsAndSetsModeReadsEachStretchOfTheRack) {
    struct Case {
        const char* name;
        std::vector<TableFixture::RackTile> rack;
        Groups strong, weak;
        Faces loose;
        int jokerNumber;  // what the joker's handler holds afterwards (-100: no joker)
    };
    // A joker is tried at the number its neighbours call for. After 13 12 it becomes 11 and
    // completes a falling run. Before 13 12 it ends as 14, which is above 13, so all three tiles
    // are loose and the 14 stays on the handler. After 12 13 it ends as 12, and 12 13 12 turns
    // back, so that fails too.
    const std::vector<Case> cases = {
        {"falling run is stored rising", {{0, "red", 13}, {1, "red", 12}, {2, "red", 11}},
         {{"red 11", "red 12", "red 13"}}, {}, {}, -100},
        {"joker before 13 12 is tried as 12 then 14", {{0, "red", 1, true}, {1, "red", 13}, {2, "red", 12}},
         {}, {}, {"red 1", "red 13", "red 12"}, 14},
        {"joker before 1 2 stands for 0", {{0, "red", 1, true}, {1, "blue", 1}, {2, "blue", 2}},
         {{"red 0", "blue 1", "blue 2"}}, {}, {}, 0},
        {"13 12 joker", {{0, "red", 13}, {1, "red", 12}, {2, "red", 1, true}},
         {{"red 11", "red 12", "red 13"}}, {}, {}, 11},
        {"12 13 joker keeps 12 and is loose", {{0, "red", 12}, {1, "red", 13}, {2, "red", 1, true}},
         {}, {}, {"red 12", "red 13", "red 1"}, 12},
        {"12 joker 13 keeps 11 and is loose", {{0, "red", 12}, {1, "red", 1, true}, {2, "red", 13}},
         {}, {}, {"red 12", "red 1", "red 13"}, 11},
        {"3 joker 5", {{0, "blue", 3}, {1, "red", 1, true}, {2, "blue", 5}},
         {{"blue 3", "red 4", "blue 5"}}, {}, {}, 4},
        {"5 joker 3", {{0, "blue", 5}, {1, "red", 1, true}, {2, "blue", 3}},
         {{"blue 3", "red 4", "blue 5"}}, {}, {}, 4},
        {"3 5 4 is loose", {{0, "blue", 3}, {1, "blue", 5}, {2, "blue", 4}},
         {}, {}, {"blue 3", "blue 5", "blue 4"}, -100},
        {"set of three keeps rack order", {{4, "red", 7}, {5, "black", 7}, {6, "blue", 7}},
         {{"red 7", "black 7", "blue 7"}}, {}, {}, -100},
        {"set with joker", {{0, "black", 9}, {1, "red", 1, true}, {2, "yellow", 9}},
         {{"black 9", "red 9", "yellow 9"}}, {}, {}, 9},
        {"two equal tiles are loose", {{0, "red", 5}, {1, "red", 5}}, {}, {}, {"red 5", "red 5"}, -100},
        {"same number, other colours: weak", {{0, "red", 5}, {1, "blue", 5}}, {}, {{"red 5", "blue 5"}}, {}, -100},
        {"same colour one apart: weak", {{0, "red", 5}, {1, "red", 6}}, {}, {{"red 5", "red 6"}}, {}, -100},
        {"joker beside anything: weak", {{0, "red", 1, true}, {1, "yellow", 11}},
         {}, {{"red 1", "yellow 11"}}, {}, 1},
        {"single tiles and a two-apart pair are loose", {{0, "red", 5}, {2, "red", 7}, {3, "blue", 9}},
         {}, {}, {"red 5", "red 7", "blue 9"}, -100},
        {"the row break cuts a stretch", {{11, "red", 4}, {12, "red", 5}, {13, "red", 6}, {14, "red", 7}},
         {}, {{"red 4", "red 5"}, {"red 6", "red 7"}}, {}, -100},
        {"a held tile on no slot is in no list", {{0, "red", 4}, {1, "red", 5}, {2, "red", 6}, {-1, "red", 7}},
         {{"red 4", "red 5", "red 6"}}, {}, {}, -100},
        {"groups come in rack order",
         {{20, "yellow", 2}, {21, "yellow", 3}, {22, "yellow", 4}, {0, "red", 8}, {1, "black", 8}, {2, "blue", 8},
          {9, "blue", 1}},
         {{"red 8", "black 8", "blue 8"}, {"yellow 2", "yellow 3", "yellow 4"}}, {}, {"blue 1"}, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartHumanHand();
        Read(c.rack, false);
        // Group order and tile order both count here: groups follow the slots, not the order in
        // which the tiles were listed, and a run is stored rising even if it lies falling.
        EXPECT_EQ(Describe(Human().strongGroups), c.strong);
        EXPECT_EQ(Describe(Human().weakGroups), c.weak);
        EXPECT_EQ(Describe(Human().nonSequentialTiles), c.loose);
        // Checked apart from the lists because a loose joker can still read "red 1" there while
        // its handler holds 14.
        EXPECT_EQ(JokerNumber(), c.jokerNumber);
    }
}

// The groups hold the very records from the player's hand, not copies with equal faces, so the
// comparison is by TileRef. Indexes into held follow the order in which the tiles were listed.
TEST_F(RackReadingTest, TheResultsAreTheHeldRecordsInNewLists) {
    StartHumanHand();
    Read({{0, "red", 3}, {1, "red", 4}, {2, "red", 5}, {4, "blue", 9}, {5, "red", 9}, {7, "yellow", 1}}, false);
    auto& held = Human().playerTiles;
    ASSERT_EQ(Human().strongGroups.size(), 1u);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Human().strongGroups[0][k], held[k]);
    ASSERT_EQ(Human().weakGroups.size(), 1u);
    EXPECT_EQ(Human().weakGroups[0][0], held[3]);
    EXPECT_EQ(Human().nonSequentialTiles, TileGroup{held[5]});
}

// The melds on the table come from the reading's groups. A later reading empties and refills the
// player's lists, and that must not disturb what was laid down.
TEST_F(RackReadingTest, AnOpeningKeepsItsMeldsWhenTheRackIsReadAgain) {
    StartHumanHand();
    // The joker stands for 4 between 3 and 5, so the opening is worth 39 + 12 = 51, just enough.
    SetRack({{0, "black", 13}, {1, "blue", 13}, {2, "red", 13}, {4, "red", 3}, {5, "red", 1, true}, {6, "red", 5},
             {8, "yellow", 9}});
    // The opening would be refused while the draw is still open.
    Find<GameManager>().canTakePieceFromMid = false;  // drawn
    Human().OpenTiles(false);
    ASSERT_TRUE(Human().isOpened);
    // Copies the lists but shares the records, so it notices when a meld gains, loses or swaps a
    // tile.
    const std::vector<TileGroup> melds = Find<OpenManager>().tileList[0];
    ASSERT_EQ(Describe(melds), (Groups{{"black 13", "blue 13", "red 13"}, {"red 3", "red 4", "red 5"}}));
    std::vector<Vector3> places;
    for (auto& m : melds)
        for (auto& t : m) places.push_back(t->Obj->transform.position);

    // The frame hook reads the rack once more: only the tile left on it.
    ClearLog();
    Human().test = true;
    RunFrames(1);
    ASSERT_TRUE(Logged("Strong PH: 0"));

    EXPECT_TRUE(Human().strongGroups.empty());
    EXPECT_EQ(Describe(Human().nonSequentialTiles), Faces{"yellow 9"});
    EXPECT_EQ(Find<OpenManager>().tileList[0], melds);
    EXPECT_EQ(Describe(Find<OpenManager>().tileList[0]), Describe(melds));
    std::size_t k = 0;
    for (auto& m : Find<OpenManager>().tileList[0])
        for (auto& t : m) EXPECT_EQ(t->Obj->transform.position, places[k++]);
    // The joker in the run must keep its 4, as the second reading covers only the yellow 9 left on
    // the rack.
    EXPECT_EQ(melds[1][1]->Obj->GetComponent<PieceHandler>()->number, 4);
}

TEST_F(RackReadingTest, AJokersRecordTakesItsNumberOnlyInAStrongOrWeakGroup) {
    StartHumanHand();
    // Joker before 13 and 12: tried as 14, loose; the record keeps its face number.
    Read({{0, "red", 1, true}, {1, "red", 13}, {2, "red", 12}}, false);
    // The failed try left 14 on the handler while the record still says 1. Code that needs the
    // face of a loose joker must not take it from the handler.
    EXPECT_EQ(JokerNumber(), 14);
    EXPECT_EQ(Human().playerTiles[0]->Number, 1);
    // The same joker beside one tile: its record copies what its handler holds now.
    Read({{0, "red", 1, true}, {1, "yellow", 6}}, false);
    // Set by hand after the reading and read again without SetRack, so 14 is what the next reading
    // finds. The weak pair then copies it into the record.
    Human().playerTiles[0]->Obj->GetComponent<PieceHandler>()->number = 14;
    Human().ArrangeTiles(false);
    EXPECT_EQ(Human().playerTiles[0]->Number, 14);
}

TEST_F(RackReadingTest, LogLinesTellWhyAStretchIsOrIsNotAMeld) {
    StartHumanHand();
    // Four colours and a joker make five tiles of one number. The stretch is recognised as equal
    // numbers, but its length rules it out as a set, so all five end up loose.
    Read({{0, "black", 7}, {1, "red", 7}, {2, "red", 1, true}, {3, "yellow", 7}, {4, "blue", 7}}, false);
    EXPECT_TRUE(Logged("aynı sayı: şu kadar eleman5"));
    EXPECT_EQ(Human().nonSequentialTiles.size(), 5u);
    EXPECT_EQ(JokerNumber(), 1) << "no number is written for a set of five";

    // Red 5, blue 6 and a joker share neither number nor colour, so neither a set nor a run is
    // possible. The four test results are logged before anything else.
    Read({{0, "red", 5}, {1, "blue", 6}, {2, "red", 1, true}}, false);
    const std::vector<std::string> expected = {"isSameNumber = False", "isSameColor = False", "isDifferentNumber = True",
                                               "isDifferentColor = True"};
    std::vector<std::string> lines;
    for (auto& [level, m] : log()) lines.push_back(m);
    // Without four lines the range built from begin() + 4 would run past the end of the vector, so
    // the test has to stop here.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), expected);
    EXPECT_EQ(Human().nonSequentialTiles.size(), 3u);

    // The dump of the reading, in its order.
    Read({{0, "red", 3}, {1, "red", 4}, {2, "red", 5}, {4, "blue", 9}, {5, "red", 9}, {7, "yellow", 1}}, false);
    lines.clear();
    for (auto& [level, m] : log()) {
        EXPECT_EQ(level, LogLevel::Info);
        lines.push_back(m);
    }
    // Each recognised stretch logs its kind first, the run before the pair of 9s as they lie on
    // the rack. The three counts follow, and then the contents of each list.
    const std::vector<std::string> dump = {"ardışık sayı", "aynı sayı", "Strong PH: 1", "Weak PH: 1", "Non-Sequential PH: 1",
                                           "Strong PH:", "Group:", "red 3", "red 4", "red 5", "Weak PH:", "Group:",
                                           "blue 9", "red 9", "Non-Sequential PH:", "yellow 1"};
    EXPECT_EQ(lines, dump);

    // A strong group is dumped as it lies, before it is sorted, with the number just written for
    // the joker: a falling run with the joker at its low end.
    Read({{0, "red", 13}, {1, "red", 12}, {2, "red", 1, true}}, false);
    lines.clear();
    for (auto& [level, m] : log()) lines.push_back(m);
    const std::vector<std::string> falling = {"ardışık sayı", "Strong PH: 1", "Weak PH: 0", "Non-Sequential PH: 0",
                                              "Strong PH:", "Group:", "red 13", "red 12", "red 11", "Weak PH:",
                                              "Non-Sequential PH:"};
    EXPECT_EQ(lines, falling);
    // The same group was logged as 13 12 11, so sorting happens after the dump and the stored list
    // is the rising one.
    EXPECT_EQ(Describe(Human().strongGroups), (Groups{{"red 11", "red 12", "red 13"}}));
}

// A stretch counts only if it is exactly two tiles long. Two equal tiles with a third beside them
// are all loose, so pairs must be kept apart by an empty slot or the row break.
TEST_F(RackReadingTest, PairsModeFindsOnlyPairsLyingApart) {
    struct Case {
        const char* name;
        std::vector<TableFixture::RackTile> rack;
        Groups strong;
        Faces loose;
    };
    // The joker beside yellow 11 is listed first because its record still says 1 and the group is
    // sorted by number. Slots 11 to 14 give two pairs, since the row break lies between 12 and 13.
    const std::vector<Case> cases = {
        {"two equal tiles", {{0, "red", 5}, {1, "red", 5}}, {{"red 5", "red 5"}}, {}},
        {"same number, other colours", {{0, "red", 5}, {1, "blue", 5}}, {}, {"red 5", "blue 5"}},
        {"joker beside anything", {{0, "yellow", 11}, {1, "red", 1, true}}, {{"red 1", "yellow 11"}}, {}},
        {"three adjacent, two equal", {{0, "red", 5}, {1, "red", 5}, {2, "red", 6}}, {}, {"red 5", "red 5", "red 6"}},
        {"pairs at the row break", {{11, "red", 2}, {12, "red", 2}, {13, "blue", 3}, {14, "blue", 3}, {25, "black", 4}},
         {{"red 2", "red 2"}, {"blue 3", "blue 3"}}, {"black 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartHumanHand();
        Read(c.rack, true);
        EXPECT_EQ(Describe(Human().strongGroups), c.strong);
        // Pairs mode has no weak groups: two tiles that do not match go straight to the loose
        // list.
        EXPECT_TRUE(Human().weakGroups.empty());
        EXPECT_EQ(Describe(Human().nonSequentialTiles), c.loose);
        EXPECT_FALSE(Logged("aynı sayı") || Logged("ardışık sayı"));
    }
}

// Two jokers in one run: a joker this reading has not numbered yet counts as the number the run
// needs there, so the outcome does not hang on what an earlier reading left on it.
TEST_F(RackReadingTest, TwoJokersInARunReadTheRunTheyCompleteWhateverTheyHeldBefore) {
    struct Case {
        const char* name;
        std::vector<TableFixture::RackTile> rack;
        Groups strong;
    };
    // The jokers start with numbers that do not fit, such as 9 and 9 before 3 4, and must end as 1
    // and 2. Between 12 and 9 they become 11 and 10. In the set both read "red 5", so two jokers
    // of one colour do not spoil it.
    const std::vector<Case> cases = {
        {"in front of 3 4", {{0, "red", 9, true}, {1, "red", 9, true}, {2, "blue", 3}, {3, "blue", 4}},
         {{"red 1", "red 2", "blue 3", "blue 4"}}},
        {"between 12 and 9, falling", {{0, "blue", 12}, {1, "red", 0, true}, {2, "red", 0, true}, {3, "blue", 9}},
         {{"blue 9", "red 10", "red 11", "blue 12"}}},
        {"one and two jokers make a set", {{0, "black", 5}, {1, "red", 1, true}, {2, "red", 1, true}},
         {{"black 5", "red 5", "red 5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartHumanHand();
        Read(c.rack, false);
        EXPECT_EQ(Describe(Human().strongGroups), c.strong);
        EXPECT_TRUE(Human().nonSequentialTiles.empty());
    }
}

// Neighbours must differ by one, always in the same direction, and no number may exceed 13. An
// empty list passes, a single tile passes up to 13, and 0 is allowed because a joker before 1 2
// stands for it.
TEST_F(RackReadingTest, IsConsecutiveAllowsOneDirectionAndNothingAbove13) {
    struct Case {
        std::vector<int> numbers;
        bool consecutive;
    };
    const std::vector<Case> cases = {{{}, true},          {{14}, false},        {{4}, true},   {{0, 1, 2}, true},
                                     {{5, 4, 3}, true},   {{3, 4, 3}, false},   {{3, 5}, false}, {{12, 13, 14}, false},
                                     {{2, 3, 4, 5}, true}};
    for (const Case& c : cases) {
        // Sized once and never grown, so the pointers collected in group stay valid during the
        // call.
        std::vector<PieceHandler> handlers(c.numbers.size());
        std::vector<PieceHandler*> group;
        for (std::size_t i = 0; i < c.numbers.size(); ++i) {
            handlers[i].number = c.numbers[i];
            group.push_back(&handlers[i]);
        }
        EXPECT_EQ(Player::IsConsecutive(group), c.consecutive) << ::testing::PrintToString(c.numbers);
    }
}

// The flag asks for one reading: the frame that serves it also clears it, so three more frames add
// no lines.
TEST_F(RackReadingTest, TheTestFlagReadsTheRackOnceInTheNextFrame) {
    StartHumanHand();
    SetRack({{0, "red", 3}, {1, "red", 4}, {2, "red", 5}});
    ClearLog();
    Human().test = true;
    RunFrames(1);
    // The log is not cleared again in this test, so the counts add up: 1 after the first reading
    // and 2 after the one started by the key.
    EXPECT_EQ(CountLogged("Strong PH: 1"), 1);
    EXPECT_FALSE(Human().test);
    ASSERT_EQ(Human().strongGroups.size(), 1u);
    RunFrames(3);
    EXPECT_EQ(CountLogged("Strong PH: 1"), 1);

    // The debugging key sets the flag; the reading follows in the next frame.
    PressKey('t');
    EXPECT_EQ(CountLogged("Strong PH: 1"), 1);
    // The key press alone must not read the rack, so the count is still 1 and the flag waits for
    // the next frame.
    EXPECT_TRUE(Human().test);
    RunFrames(1);
    EXPECT_EQ(CountLogged("Strong PH: 1"), 2);
    EXPECT_FALSE(Human().test);
}
