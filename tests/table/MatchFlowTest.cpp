/*
 * Ends nine hands in a row through the turn system and then checks what the scoreboard shows. Each
 * pass confirms the scene and the hand counter, ends the hand, and runs one frame so that the
 * requested scene load takes place. The match object outlives these loads, so one pointer to it
 * serves throughout. The recorded label lines supply the history of hand titles and the final
 * ranking.
 */
#include <algorithm>
#include <string>
#include <vector>
#include "support/TableFixture.hpp"
#include "table/DontDestroy.hpp"
#include "table/FloatText.hpp"
#include "table/TurnSystem.hpp"

class MatchFlowTest : public TableFixture {};

TEST_F(MatchFlowTest, NineHandsLeadToTheScoreboard) {
    const std::vector<std::string> handLabels = {"1. Riziko eli", "2. El", "3. El", "4. El", "2. Riziko eli",
                                                 "6. El", "7. El", "8. El", "3. Riziko eli"};
    StartTable(13);
    DontDestroy* match = &Find<DontDestroy>();
    for (int hand = 1; hand <= 9; ++hand) {
        SCOPED_TRACE(testing::Message() << "hand " << hand);
        ASSERT_EQ(scene().name(), kTableScene);
        ASSERT_EQ(match->gameCount, hand);
        Find<TurnSystem>().EndGame(0, 0);
        RunFrames(1);
    }
    ASSERT_EQ(scene().name(), kScoreboardScene);
    EXPECT_EQ(match->gameCount, 10);

    std::vector<std::string> shownHands;
    for (const auto& line : labelLines())
        if (line.rfind("GameCount: ", 0) == 0) shownHands.push_back(line.substr(11));
    EXPECT_EQ(shownHands, handLabels);

    // The human played out every hand: -200 in the three riziko hands, -100 in the six others.
    EXPECT_FLOAT_EQ(match->playerScores[0], -1200);
    std::vector<std::pair<float, std::string>> rows;
    for (int seat = 1; seat <= 3; ++seat) rows.emplace_back(match->playerScores[seat], match->selectedNames[seat - 1]);
    // The rows start in seat order and the sort is stable, so bots with equal totals stay in seat
    // order, as the scoreboard ranks them.
    std::stable_sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<std::string> expected = {"Line0: Senin Puanın: -1200"};
    for (int k = 0; k < 3; ++k)
        expected.push_back("Line" + std::to_string(k + 1) + ": " + rows[k].second + ": " + FloatText(rows[k].first));
    std::vector<std::string> board;
    for (const auto& line : labelLines())
        if (line.rfind("Line", 0) == 0) board.push_back(line);
    EXPECT_EQ(board, expected);
}
