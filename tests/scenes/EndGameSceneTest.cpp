/*
 * Goes from a started table to the scoreboard and checks its four lines for text, colour and
 * contrast with the camera's background.
 */
#include "support/TableFixture.hpp"
#include "platform/Camera.hpp"
#include "platform/Label.hpp"

class EndGameSceneTest : public TableFixture {};

TEST_F(EndGameSceneTest, EveryScoreboardLineReadsClearlyOnTheBoard) {
    StartTable();
    engine().LoadScene(kScoreboardScene);
    RunFrames(1);
    ASSERT_EQ(scene().name(), kScoreboardScene);
    const Color board = Camera::main()->background;
    for (int k = 0; k < 4; ++k) {
        const Label& line = *Object("Line" + std::to_string(k)).GetComponent<Label>();
        ASSERT_FALSE(line.text().empty());
        EXPECT_EQ(line.color, k == 0 ? Color::Green() : Color::Red());
        // 4.5 to 1 is the WCAG AA minimum contrast for normal-size text.
        EXPECT_GE(ContrastRatio(line.color, board), 4.5f) << line.text();
    }
}
