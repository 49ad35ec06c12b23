/*
 * Checks how the end of a hand changes the four totals and which scene follows. Each case starts a
 * table for a given hand, writes the opened and pairs flags and the held tiles straight into the
 * human and the bots, and ends the hand with a player index and an end type. The expected changes
 * depend on these flags, the sum of the held records, the kind of hand and the way it ended.
 */
#include <array>
#include <string>
#include <vector>
#include "bot/Bot.hpp"
#include "player/Player.hpp"
#include "support/TableFixture.hpp"
#include "table/DontDestroy.hpp"
#include "table/TurnSystem.hpp"

namespace {

struct SeatState {
    bool opened = false;
    bool pairs = false;  // the human opened with pairs; a bot plays a pairs hand
    int held = 0;        // the sum of the held tiles' Numbers
};

}  // namespace

class ScoringTest : public TableFixture {
protected:
    // A fresh table of the given hand of the match; the human starts, so no bot is playing.
    void StartHand(int hand) {
        StartTable(3);
        // The first load supplies the match object. The counter is then set on it, and the table
        // is loaded a second time so that its set-up sees the wanted hand; the object survives
        // that load.
        Find<DontDestroy>().gameCount = hand;
        engine().store().SetInt("currentPlayerIndex", 3);
        engine().LoadScene(kTableScene);
        RunFrames(1);
    }

    // Records summing to the given value. The first is a joker piece standing for 5: what counts
    // is the Number its record holds, not its piece's number.
    std::vector<TileRef> Held(int sum) {
        std::vector<TileRef> tiles;
        if (sum >= 5) {
            tiles.push_back(MakeTile(Piece(104), "", 5));
            sum -= 5;
        }
        // The rest is cut into blue tiles of at most 13. A sum of 23 gives 5, 13 and 5; a sum of 4
        // skips the joker and gives a single 4. The copy alternates, so two 13s in a row use
        // different pieces.
        for (int c = 0; sum > 0; ++c) {
            int n = sum < 13 ? sum : 13;
            tiles.push_back(MakeTile(Piece(26 + 2 * (n - 1) + c % 2), "blue", n));
            sum -= n;
        }
        return tiles;
    }

    void SetSeats(const std::array<SeatState, 4>& seats) {
        Player& human = Find<Player>();
        human.isOpened = seats[0].opened;
        // The same seat flag goes into differently named members, openedDouble for the human and
        // isDouble for a bot.
        human.openedDouble = seats[0].pairs;
        human.playerTiles = Held(seats[0].held);
        for (int seat = 1; seat <= 3; ++seat) {
            Bot& bot = *Object("Bot" + std::to_string(seat)).GetComponent<Bot>();
            bot.isOpened = seats[seat].opened;
            bot.isDouble = seats[seat].pairs;
            bot.botTiles = Held(seats[seat].held);
        }
    }
};

TEST_F(ScoringTest, EndOfHandAdjustsEveryTotalByEndType) {
    struct Case {
        const char* what;
        int hand;
        int endType;
        int playerIndex;
        bool anyoneOpened;
        std::array<SeatState, 4> seats;
        std::array<float, 4> change;
    };
    const SeatState closed{}, closedPairs{false, true, 0};
    // An opened seat pays five times its held sum, and a closed one a flat 500 whatever it holds.
    // Pairs, a riziko hand and end types 1 and 2 each double the payment, and the last two double
    // the winner's -100 as well. In the second case seat 3 pays 12 * 5 * 2 * 2 = 240 and the
    // winner gets -400. End type 3 has no winner's bonus, and its flat amount doubles when nobody
    // has opened.
    const Case cases[] = {
        {"ordinary hand, seat 2 plays out", 2, 0, 2, true,
         {SeatState{true, false, 23}, closed, SeatState{true, true, 6}, SeatState{true, true, 9}},
         {115, 500, -100, 90}},
        {"riziko hand, the human plays out with a joker last", 1, 2, 0, true,
         {SeatState{true, false, 0}, closed, closedPairs, SeatState{true, false, 12}},
         {-400, 2000, 4000, 240}},
        {"ordinary hand, seat 1 plays out: whoever has not opened pays the flat amount, doubled for pairs", 4, 0, 1,
         true, {SeatState{false, false, 30}, SeatState{true, false, 0}, SeatState{false, true, 12}, SeatState{true, false, 8}},
         {500, -100, 1000, 40}},
        {"ordinary hand, a pairs bot plays out", 3, 1, 3, true,
         {SeatState{true, true, 10}, SeatState{true, false, 7}, closedPairs, SeatState{true, true, 4}},
         {200, 70, 2000, -200}},
        {"pile out in an ordinary hand, nobody opened", 2, 3, 2, false,
         {closed, closedPairs, closed, closed},
         {1000, 2000, 1000, 1000}},
        {"pile out in a riziko hand, nobody opened", 5, 3, 0, false,
         {closed, closed, closedPairs, closed},
         {2000, 2000, 4000, 2000}},
        {"pile out in an ordinary hand, somebody opened", 2, 3, 0, true,
         {SeatState{true, false, 20}, SeatState{true, true, 10}, closed, closedPairs},
         {100, 100, 500, 1000}},
        {"an unknown end type", 2, 7, 1, true,
         {SeatState{true, false, 20}, closed, closedPairs, SeatState{true, false, 5}},
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartHand(c.hand);
        SetSeats(c.seats);
        Find<TurnSystem>().anyoneOpened = c.anyoneOpened;
        auto& match = Find<DontDestroy>();
        match.playerScores = {10, 20, 30, 40};  // the changes add to what is there

        Find<TurnSystem>().EndGame(c.playerIndex, c.endType);

        for (int seat = 0; seat < 4; ++seat)
            EXPECT_FLOAT_EQ(match.playerScores[seat], 10.0f * static_cast<float>(seat + 1) + c.change[seat])
                << "seat " << seat;
        // The hand counter moves on in each case, even for the unknown end type that leaves the
        // totals alone.
        EXPECT_EQ(match.gameCount, c.hand + 1);
        EXPECT_EQ(engine().pendingScene(), kTableScene);
    }
}

TEST_F(ScoringTest, OnlyTheNinthHandEndsAtTheScoreboard) {
    // Hand 8 guards the boundary just below the last hand, and hand 1 stands for an early one.
    for (int hand : {1, 8, 9}) {
        SCOPED_TRACE(testing::Message() << "hand " << hand);
        StartHand(hand);
        Find<TurnSystem>().EndGame(0, 0);
        EXPECT_EQ(Find<DontDestroy>().gameCount, hand + 1);
        EXPECT_EQ(engine().pendingScene(), hand == 9 ? kScoreboardScene : kTableScene);
    }
}
