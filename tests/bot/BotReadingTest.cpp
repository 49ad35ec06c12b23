/*
 * Checks how a bot sorts its hand into strong groups, weak groups and loose tiles, what it counts
 * the strong groups as worth, when it settles on a pairs hand and what its dump prints. Many tests
 * go through Read, which sets the pairs flag, hands over the records and runs ArrangeTiles; the
 * bot's three result lists are then compared by position in the hand. The flag has to come before
 * the reading, because it picks the rule that sorts the tiles. Where a case needs a third
 * identical tile or a hand-built group, the bot's fields are filled directly.
 */
#include "bot/BotProbe.hpp"

using namespace bottest;

namespace {

using Groups = std::vector<std::vector<int>>;
using Loose = std::vector<int>;

// The expected groups hold indexes into hand, not tile numbers: {{0, 2}, {1, 3}} joins the first
// tile with the third and the second with the fourth. The comparison is exact, so the order of the
// groups and of the tiles inside them is checked too.
struct ReadingCase {
    const char* what;
    std::vector<Face> hand;
    bool isDouble;
    Groups strong;
    Groups weak;
    Loose loose;
};

}  // namespace

class BotReadingTest : public BotTable {
protected:
    void SetUp() override {
        BotTable::SetUp();
        StartHand(1);  // riziko: the jokers are "" 0, so no coloured piece is a joker
    }
    Bot& bot() { return BotAt(2); }
    // Returns the records in the order of the faces, which lets a test name them by index after
    // the bot has sorted them. The flag is written on each call, so a pairs case does not carry
    // over into the next one.
    std::vector<TileRef> Read(const std::vector<Face>& hand, bool isDouble = false) {
        Bot& b = bot();
        b.isDouble = isDouble;
        auto records = Give(b, hand);
        BotProbe::ArrangeTiles(b);
        return records;
    }
    // Reads the number on the piece itself, which is kept apart from the Number of its record;
    // placing a joker has to change both.
    int JokerNumber(int which) { return JokerPiece(which)->GetComponent<PieceHandler>()->number; }
};

// Hands are given by position: the groups name the very records handed to the bot.
TEST_F(BotReadingTest, ReadsHeldTilesIntoGroupsInTheirOrders) {
    // A full run keeps its tiles: red 5-6-7 holds red 7, so blue 7 and black 7 are only two and
    // stay loose. A weak run yields to a full set: with red 6-7, blue 7 and black 7, red 7 goes to
    // the set and red 6 ends up in no list at all. Copies split a run: 4, 5, 5, 6 gives 4-5 and
    // 5-6, the second 5 starting the new run.
    const ReadingCase cases[] = {
        {"pairs: two alike make a pair, a single is loose",
         {red(5), blue(5), red(5, 1), blue(5, 1), black(3)}, true, {{0, 2}, {1, 3}}, {}, {4}},
        {"pairs: colours in first-seen order, each sorted by number",
         {black(9), red(2), black(2), red(2, 1), black(9, 1), black(2, 1)}, true, {{2, 5}, {0, 4}, {1, 3}}, {}, {}},
        {"a second copy closes the run before it", {red(4), red(5), red(5, 1), red(6)}, false, {}, {{0, 1}, {2, 3}}, {}},
        {"13 is never followed by 1", {red(12), red(13), red(1)}, false, {}, {{0, 1}}, {2}},
        {"a second 1 closes the run before it too", {red(1), red(1, 1), red(2)}, false, {}, {{1, 2}}, {0}},
        {"a run keeps its tile from a set; the other tiles stay loose",
         {red(5), red(6), red(7), blue(7), black(7)}, false, {{0, 1, 2}}, {}, {3, 4}},
        {"a set breaks up a weak run; its other tile goes nowhere",
         {red(6), red(7), blue(7), black(7)}, false, {{1, 2, 3}}, {}, {}},
        {"a weak run wins over a weak set of two", {red(6), red(7), blue(7)}, false, {}, {{0, 1}}, {2}},
        {"a weak set of two in two colours", {blue(9), black(9), red(1)}, false, {}, {{0, 1}}, {2}},
        {"runs colour by colour, then sets number by number",
         {blue(3), red(9), blue(4), yellow(11), blue(5), black(11), red(11)}, false, {{0, 2, 4}, {3, 5, 6}}, {}, {1}},
        {"a set takes the first tile of each colour; second copies are loose",
         {red(8), blue(8), red(8, 1), black(8)}, false, {{0, 1, 3}}, {}, {2}},
    };
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto hand = Read(c.hand, c.isDouble);
        EXPECT_EQ(Positions(bot().strongGroups, hand), c.strong);
        EXPECT_EQ(Positions(bot().weakGroups, hand), c.weak);
        EXPECT_EQ(Positions(bot().nonSequentialTiles, hand), c.loose);
    }
}

TEST_F(BotReadingTest, ALooseJokerCompletesTheBestGroupItCan) {
    struct JokerCase {
        const char* what;
        std::vector<Face> hand;
        Groups strong;
        Groups weak;
        Loose loose;
        int value;  // what the joker stands for afterwards
    };
    // Weak groups come before strong ones, and the highest sum wins within a kind: the two nines
    // (18) beat red 3-4 (7), so the joker becomes a third nine. A run grows at its end unless it
    // stops at 13: 11-12 makes the joker 13, while 12-13 puts it in front as 11. With strong runs
    // only, 9-10-11 (30) beats 3-4-5 (12) and the joker becomes 12. A value of 0 means that it was
    // not placed.
    const JokerCase cases[] = {
        {"the weak group with the highest sum, as a set", {red(3), red(4), blue(9), black(9), joker()},
         {{2, 3, 4}}, {{0, 1}}, {}, 9},
        {"a weak run ending in 13 gets the joker in front", {red(12), red(13), joker()}, {{2, 0, 1}}, {}, {}, 11},
        {"a weak run gets the joker behind", {red(3), red(4), joker()}, {{0, 1, 2}}, {}, {}, 5},
        {"a weak run ending in 12 gets the joker behind as 13", {red(11), red(12), joker()}, {{0, 1, 2}}, {}, {}, 13},
        {"equal sums: the first weak group", {red(3), red(4), blue(3), blue(4), joker()}, {{0, 1, 4}}, {{2, 3}}, {}, 5},
        {"no weak group: behind the best strong run", {red(3), red(4), red(5), blue(9), blue(10), blue(11), joker()},
         {{0, 1, 2}, {3, 4, 5, 6}}, {}, {}, 12},
        {"no weak group: in front of a strong run ending in 13", {red(11), red(12), red(13), joker()},
         {{3, 0, 1, 2}}, {}, {}, 10},
        {"no weak group: a set of three gets the joker", {red(4), blue(4), black(4), joker()}, {{0, 1, 2, 3}}, {}, {}, 4},
        {"no weak group and the best strong group a set of four: the joker stays loose",
         {red(13), blue(13), black(13), yellow(13), joker()}, {{0, 1, 2, 3}}, {}, {4}, 0},
        {"the best strong group the run 1 to 13: the joker stays loose",
         {red(1), red(2), red(3), red(4), red(5), red(6), red(7), red(8), red(9), red(10), red(11), red(12), red(13),
          joker()},
         {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}, {}, {13}, 0},
        {"nothing to join: the joker stays loose", {red(1), blue(5), joker()}, {}, {}, {0, 1, 2}, 0},
        // Alike at first, the second joker was loose twice (a run of one and a second copy);
        // placing it takes out its first occurrence only.
        {"both jokers: the second sees the group the first completed",
         {red(3), red(4), joker(0, 0), joker(0, 1)}, {{0, 1, 2, 3}}, {}, {3}, 5},
    };
    for (const JokerCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one table, and a placed joker keeps its number on the piece. It goes
        // back to 0 here because the cases that end with a loose joker expect 0 on the piece as
        // well.
        JokerPiece(0)->GetComponent<PieceHandler>()->number = 0;
        auto hand = Read(c.hand);
        EXPECT_EQ(Positions(bot().strongGroups, hand), c.strong);
        EXPECT_EQ(Positions(bot().weakGroups, hand), c.weak);
        EXPECT_EQ(Positions(bot().nonSequentialTiles, hand), c.loose);
        // The record and the piece both carry the value.
        for (auto& t : hand)
            if (t->Obj == JokerPiece(0)) {
                EXPECT_EQ(t->Number, c.value);
                EXPECT_EQ(JokerNumber(0), c.value);
            }
    }
}

TEST_F(BotReadingTest, AJokerBestPartneredByAWeakGroupWithAJokerStaysLoose) {
    // The second joker already stands for 9 and pairs with blue 9; that weak group is the best one,
    // so the loose joker is not placed, not even into the strong run.
    auto hand = Read({red(1), red(2), red(3), joker(0, 0), joker(9, 1), blue(9)});
    EXPECT_EQ(Positions(bot().strongGroups, hand), (Groups{{0, 1, 2}}));
    EXPECT_EQ(Positions(bot().weakGroups, hand), (Groups{{4, 5}}));
    EXPECT_EQ(Positions(bot().nonSequentialTiles, hand), (Loose{3}));
    EXPECT_EQ(hand[3]->Number, 0);
}

TEST_F(BotReadingTest, APlacedJokerKeepsItsValueAndIsAPlainTileOfItsColourNextTime) {
    Bot& b = bot();
    auto hand = Read({blue(9), black(9), joker()});
    // The second reading depends on the 9 written by this one, so the test stops here if the joker
    // was not placed.
    ASSERT_EQ(hand[2]->Number, 9);
    // Read again with red 12-13 beside it: the riziko joker is a 9 of the empty colour, so it
    // joins the nines in the sets step instead of completing the better weak run.
    b.botTiles.push_back(Make(red(12)));
    // Red 12-13 sums to 25 against 18 for the two nines, so a joker still at 0 would go in front
    // of the run as 11.
    b.botTiles.push_back(Make(red(13)));
    // Copied before the reading, so that positions 3 and 4 name the two tiles just added.
    hand = b.botTiles;
    BotProbe::ArrangeTiles(b);
    EXPECT_EQ(Positions(b.strongGroups, hand), (Groups{{0, 1, 2}}));
    EXPECT_EQ(Positions(b.weakGroups, hand), (Groups{{3, 4}}));
    EXPECT_EQ(hand[2]->Number, 9);
}

TEST_F(BotReadingTest, PairsReadingLeavesThreeAlikeLoose) {
    Bot& b = bot();
    b.isDouble = true;
    // A third red 5: the false joker's record as an ordinary hand would deal it.
    b.botTiles = {Make(red(5)), Make(red(5, 1)), MakeTile(Piece(104), "red", 5), Make(blue(8)), Make(blue(8, 1))};
    auto hand = b.botTiles;
    BotProbe::ArrangeTiles(b);
    EXPECT_EQ(Positions(b.strongGroups, hand), (Groups{{3, 4}}));
    EXPECT_TRUE(b.weakGroups.empty());
    EXPECT_EQ(Positions(b.nonSequentialTiles, hand), (Loose{0, 1, 2}));
}

TEST_F(BotReadingTest, ValuesTheStrongGroupsByEitherRule) {
    struct SumCase {
        const char* what;
        std::vector<std::vector<Face>> groups;
        bool isDouble;
        int value;
    };
    // In a run the joker's own number mostly does not count: 5, joker(99), 7 is 5 + 6 + 7 = 18,
    // and 12, 13, joker(99) is 12 + 13 + 11 = 36. In front of 2-3 it counts one more than its
    // neighbour, 3 + 2 + 3 = 8. The exception is a joker before a lone 13: joker(12) counts 11,
    // and the joker behind counts 11 as well, giving 35.
    const SumCase cases[] = {
        {"pairs: a plain pair is its sum", {{red(5), red(5, 1)}}, true, 10},
        {"pairs: a joker pair is twice its plain tile", {{red(9), joker(9)}}, true, 18},
        {"pairs: the two jokers are worth nothing", {{joker(4, 0), joker(4, 1)}}, true, 0},
        {"pairs: groups add up", {{red(5), red(5, 1)}, {red(9), joker(9)}}, true, 28},
        {"runs: a set is its size times its number", {{red(7), blue(7), joker(7)}}, false, 21},
        {"runs: a joker inside is one more than the tile before", {{red(5), joker(99), red(7)}}, false, 18},
        {"runs: a joker after 13 is one less than the first tile", {{red(12), red(13), joker(99)}}, false, 36},
        {"runs: a joker in front of 12-13 counts 13", {{joker(11), red(12), red(13)}}, false, 38},
        {"runs: a joker in front of 2-3 counts 3", {{joker(1), red(2), red(3)}}, false, 8},
        {"runs: two jokers after one real tile count alike", {{red(5), joker(0, 0), joker(0, 1)}}, false, 17},
        {"runs: a joker in front of a 13 is its own number less one", {{joker(12), red(13), joker(0, 1)}}, false, 35},
        {"runs: several groups add up", {{red(1), red(2), red(3)}, {blue(4), black(4), red(4)}}, false, 18},
        {"no strong group is worth nothing", {}, false, 0},
    };
    Bot& b = bot();
    for (const SumCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The groups are put in place without a reading, so a joker can stand where the case wants
        // it and carry a number such as 99.
        b.strongGroups.clear();
        for (auto& g : c.groups) b.strongGroups.push_back(Make(g));
        EXPECT_EQ(BotProbe::CalculateTileSum(b, c.isDouble), c.value);
    }
}

TEST_F(BotReadingTest, CountsPairsOfIdenticalTilesAndDecidesAPairsHandAtStartUp) {
    struct DoubleCase {
        const char* what;
        std::vector<TileRef> hand;
        int count;
    };
    // A third red 5 is a record of another piece with the same colour and number.
    auto thirdRed5 = MakeTile(Piece(104), "red", 5);
    auto fourthRed5 = MakeTile(Piece(105), "red", 5);
    // Counts are of matching couples, not of separate pairs: three alike give 3 couples and four
    // alike give 6. A triple therefore reaches the limit of 3 and makes a pairs hand by itself,
    // although the pairs reading would leave those three tiles loose.
    const DoubleCase cases[] = {
        {"two pairs", Make({red(5), red(5, 1), blue(2), blue(2, 1), black(9)}), 2},
        {"three pairs", Make({red(5), red(5, 1), blue(2), blue(2, 1), black(9), black(9, 1)}), 3},
        {"a triple", {Make(red(5)), Make(red(5, 1)), thirdRed5, Make(black(1))}, 3},
        {"four alike", {Make(red(5)), Make(red(5, 1)), thirdRed5, fourthRed5}, 6},
        {"same number, other colours", Make({red(5), blue(5), black(5)}), 0},
    };
    Bot& b = bot();
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(c.what);
        b.botTiles = c.hand;
        EXPECT_EQ(BotProbe::FindDoubleCount(b), c.count);
        // Cleared first, so that a true found below can only come from OnStart.
        b.isDouble = false;
        b.OnStart();
        EXPECT_EQ(b.isDouble, c.count >= 3);
    }
}

TEST_F(BotReadingTest, DumpWritesCountsHeadingsGroupsAndLooseTiles) {
    Bot& b = bot();
    // The log is emptied just before the dump, so lines written while the hand was dealt or read
    // do not count. The whole list is compared, which also fixes the order of the lines.
    auto expectDump = [this, &b](const std::vector<std::string>& lines) {
        ClearLog();
        BotProbe::DebugBotTiles(b);
        std::vector<std::string> written;
        for (auto& [level, m] : log()) written.push_back(m);
        EXPECT_EQ(written, lines);
    };
    Read({red(1), blue(5)});
    expectDump({"Strong Groups: 0", "Weak Groups: 0", "Non-Sequential Tiles: 2", "Strong Groups:", "Weak Groups:",
                "Non-Sequential Tiles:", "red 1", "blue 5"});
    // The joker completes the weak set of nines, so there are two strong groups and no weak one.
    // Its colour is empty, which is why its line is a space followed by the 9.
    Read({red(3), red(4), red(5), blue(9), black(9), joker(), yellow(1)});
    expectDump({"Strong Groups: 2", "Weak Groups: 0", "Non-Sequential Tiles: 1", "Strong Groups:", "Group:", "red 3",
                "red 4", "red 5", "Group:", "blue 9", "black 9", " 9", "Weak Groups:", "Non-Sequential Tiles:",
                "yellow 1"});
}
