/*
 * Checks Bot::IsIslek, which tells whether a tile could be added to a meld on the table or take a
 * joker's place in one. Each case describes its melds and the tested tile as Picks; Make turns
 * these into records of real pieces, and Ask writes the melds straight into OpenManager's lists
 * before it puts the question to a bot. One loaded table serves the whole list of cases, so Ask
 * clears the earlier melds first.
 */
#include <string>
#include <vector>
#include "bot/Bot.hpp"
#include "support/TableFixture.hpp"
#include "table/OpenManager.hpp"
#include "table/PieceHandler.hpp"
#include "table/Tile.hpp"

namespace {

// The order matters: Make uses the first four values both to work out a piece's creation index and
// to look up its word in kWords. kJoker must stay out of that range.
enum Colour { kBlack, kBlue, kRed, kYellow, kJoker };
enum Code { kRun = 0, kSet = 1, kPair = 2 };

// A tile by its face; copy picks one of the two pieces that share it, 0 or 1.
struct Pick {
    Colour colour;
    int number;  // for a joker, the value it stands for
    int copy = 0;
};
Pick black(int n) { return {kBlack, n}; }
Pick blue(int n) { return {kBlue, n}; }
Pick red(int n, int copy = 0) { return {kRed, n, copy}; }
Pick yellow(int n) { return {kYellow, n}; }
Pick joker(int n = 0) { return {kJoker, n}; }

struct Meld {
    int seat;
    Code code;
    std::vector<Pick> tiles;
};

// One table, one tile and the expected answer. Seat 0 is the human, and askedBot is the number in
// the name of the bot that is asked.
struct Case {
    const char* what;
    std::vector<Meld> melds;
    Pick tested;
    bool islek;
    int askedBot = 1;
};

const char* const kWords[] = {"black", "blue", "red", "yellow"};

}  // namespace

class IslekTest : public TableFixture {
protected:
    // Hand 1 is a riziko hand: its jokers are the two false jokers, so every coloured piece is plain.
    void SetUp() override {
        // Make and Ask look up pieces, the OpenManager and the bots in the scene, so the table has
        // to be loaded before any case runs.
        TableFixture::SetUp();
        StartTable(11);
    }

    // Jokers take the pieces from index 104 on, counted by jokersUsed, so a case can use two at
    // most, the tested tile included; for them copy plays no part.
    TileRef Make(const Pick& s, int& jokersUsed, int copy) {
        if (s.colour == kJoker) {
            GameObject* piece = Piece(104 + jokersUsed++);
            piece->GetComponent<PieceHandler>()->isOkey = true;
            // The record carries the number the joker stands for, which is how a run or a set
            // knows its place.
            return MakeTile(piece, "", s.number);
        }
        // Pieces are made colour by colour, 26 each, with the two copies of a number side by side:
        // red 5, copy 1, is 26 * 2 + 2 * 4 + 1 = 61, and yellow 13, copy 1, is 103, the last
        // before the jokers.
        return MakeTile(Piece(26 * s.colour + 2 * (s.number - 1) + copy), kWords[s.colour], s.number);
    }

    bool Ask(const Case& c) {
        auto& open = Find<OpenManager>();
        // The two lists go together, one type for each meld, so they are cleared and filled side
        // by side.
        for (int seat = 0; seat < 4; ++seat) {
            open.tileList[seat].clear();
            open.subGroupType[seat].clear();
        }
        // Shared by the melds and the tested tile, so that a tested joker is not a piece already
        // in a meld.
        int jokers = 0;
        for (const Meld& m : c.melds) {
            TileGroup group;
            for (const Pick& s : m.tiles) group.push_back(Make(s, jokers, s.copy));
            open.tileList[m.seat].push_back(group);
            open.subGroupType[m.seat].push_back(m.code);
        }
        // The tested tile is the other copy, as a discard would be.
        TileRef tested = Make(c.tested, jokers, 1);
        return Object("Bot" + std::to_string(c.askedBot)).GetComponent<Bot>()->IsIslek(tested);
    }
};

TEST_F(IslekTest, AnswersByTheMeldsOnTheTable) {
    const std::vector<Pick> run345 = {red(3), red(4), red(5)};
    const std::vector<Pick> run111213 = {red(11), red(12), red(13)};
    const std::vector<Pick> run123 = {red(1), red(2), red(3)};
    const std::vector<Pick> jokerInside = {red(4), joker(5), red(6)};
    // With the joker as 2 the run starts at 2, not 3, so red 1 fits before it and red 2 can take
    // the joker's place.
    const std::vector<Pick> jokerFirstAs2 = {joker(2), red(3), red(4)};
    const std::vector<Pick> jokerFirstAs1 = {joker(1), red(2), red(3)};
    const std::vector<Pick> set777 = {black(7), blue(7), red(7)};
    const std::vector<Pick> set77joker = {black(7), blue(7), joker(7)};
    // Four tiles but only three plain colours: yellow can still take the joker's place.
    const std::vector<Pick> set777joker = {black(7), blue(7), red(7), joker(7)};
    const std::vector<Pick> set7777 = {black(7), blue(7), red(7), yellow(7)};
    const std::vector<Pick> pairWithJoker = {red(9), joker(9)};
    const std::vector<Pick> plainPair = {red(9), red(9, 1)};
    // Neither joker is given a number, so the pair names no face that a tile could match.
    const std::vector<Pick> jokerPair = {joker(), joker()};

    // Runs grow by one at either end and do not wrap between 13 and 1. Sets take a colour they
    // lack, until both jokers bring them to five tiles. Pairs do not grow; a tile can only replace
    // the joker in one.
    const Case cases[] = {
        {"a joker on an empty table", {}, joker(), true},
        {"a plain tile on an empty table", {}, red(5), false},

        {"red 3-4-5 takes red 2", {{1, kRun, run345}}, red(2), true},
        {"red 3-4-5 takes red 6", {{1, kRun, run345}}, red(6), true},
        {"red 3-4-5 does not take red 7", {{1, kRun, run345}}, red(7), false},
        {"red 3-4-5 does not take blue 6", {{1, kRun, run345}}, blue(6), false},
        {"red 11-12-13 takes red 10", {{2, kRun, run111213}}, red(10), true},
        {"red 11-12-13 does not wrap to red 1", {{2, kRun, run111213}}, red(1), false},
        {"red 1-2-3 takes red 4", {{3, kRun, run123}}, red(4), true},
        {"red 1-2-3 does not wrap to red 13", {{3, kRun, run123}}, red(13), false},
        {"red 4, joker as 5, red 6 takes red 5", {{1, kRun, jokerInside}}, red(5), true},
        {"red 4, joker as 5, red 6 takes red 3", {{1, kRun, jokerInside}}, red(3), true},
        {"red 4, joker as 5, red 6 takes red 7", {{1, kRun, jokerInside}}, red(7), true},
        {"joker as 2, red 3, red 4 takes red 1", {{1, kRun, jokerFirstAs2}}, red(1), true},
        {"joker as 2, red 3, red 4 takes red 2", {{1, kRun, jokerFirstAs2}}, red(2), true},
        {"joker as 1, red 2, red 3 takes red 1", {{1, kRun, jokerFirstAs1}}, red(1), true},

        {"black/blue/red 7 takes yellow 7", {{2, kSet, set777}}, yellow(7), true},
        {"black/blue/red 7 does not take black 7", {{2, kSet, set777}}, black(7), false},
        {"black/blue/red 7 does not take yellow 8", {{2, kSet, set777}}, yellow(8), false},
        {"black 7, blue 7, joker takes red 7", {{2, kSet, set77joker}}, red(7), true},
        {"black 7, blue 7, joker takes yellow 7", {{2, kSet, set77joker}}, yellow(7), true},
        {"black 7, blue 7, joker does not take blue 7", {{2, kSet, set77joker}}, blue(7), false},
        {"black/blue/red 7 and a joker takes yellow 7", {{3, kSet, set777joker}}, yellow(7), true},
        {"all four 7s take no black 7", {{3, kSet, set7777}}, black(7), false},
        {"all four 7s take no yellow 7", {{3, kSet, set7777}}, yellow(7), false},
        {"a set of five, black/blue/red 7 and both jokers, takes no yellow 7", {{3, kSet, {black(7), blue(7), red(7), joker(7), joker(7)}}},
         yellow(7), false},

        {"red 9 and a joker take red 9", {{1, kPair, pairWithJoker}}, red(9), true},
        {"red 9 and a joker do not take blue 9", {{1, kPair, pairWithJoker}}, blue(9), false},
        {"a plain pair takes nothing", {{1, kPair, plainPair}}, red(9), false},
        {"a pair of the two jokers takes nothing", {{1, kPair, jokerPair}}, red(7), false},

        {"the human's melds count", {{0, kRun, run345}}, red(6), true, 1},
        {"a bot's own melds count", {{2, kRun, run345}}, red(2), true, 2},
        {"a later meld takes what an earlier one does not",
         {{0, kRun, {blue(1), blue(2), blue(3)}}, {3, kSet, set777}}, yellow(7), true, 3},
    };
    for (const Case& c : cases) {
        // A failed case does not stop the loop, so the trace names the case in each failure.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Ask(c), c.islek);
    }
}

