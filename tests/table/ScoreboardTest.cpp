/*
 * Checks the ranking shown after a match and the button that starts the next one. Most tests play
 * no hands: they start a table to get a match object, overwrite its names, totals and counter, and
 * load the scoreboard, which reads them from the surviving object. The new-game tests then look at
 * that same object, at the stored starting player in memory and on disk, and at the pool of names
 * from which the bots are drawn.
 */
#include <algorithm>
#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "platform/Label.hpp"
#include "support/TableFixture.hpp"
#include "table/DontDestroy.hpp"
#include "table/NewGameUI.hpp"

class ScoreboardTest : public TableFixture {
protected:
    DontDestroy& Match() { return Find<DontDestroy>(); }
    Label& Line(int k) { return *Object("Line" + std::to_string(k)).GetComponent<Label>(); }
    // The drawn names cover the bots only, so seat 1 reads entry 0; the human's line has a fixed
    // text.
    std::string NameOf(int seat) { return seat == 0 ? "Senin Puanın" : Match().selectedNames[seat - 1]; }

    // A match played to its end with these totals, then the scoreboard scene. The bots at seats
    // 1, 2 and 3 are Ahmet, Zeynep and Emre.
    void ShowScoreboard(std::vector<float> totals) {
        StartTable(21);
        // The names and totals go in before the scoreboard loads, because its lines are filled
        // from them in the frame that follows.
        Match().selectedNames = {"Ahmet", "Zeynep", "Emre"};
        Match().playerScores = std::move(totals);
        Match().gameCount = 10;
        engine().LoadScene(kScoreboardScene);
        RunFrames(1);
    }

    void NewGame() { Object("NewGameButton").GetComponent<NewGameUI>()->NewGame(); }

    std::vector<std::string> Sorted(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    }

    // Reads the file on disk, not the live store, so it shows only what has been saved. A file
    // that cannot be opened gives an empty string.
    std::string StoreFile() {
        std::ifstream in(storePath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(ScoreboardTest, RanksLowestFirstWithOnlyTheTopLineGreen) {
    struct Case {
        const char* what;
        std::vector<float> totals;  // by seat
        std::array<const char*, 4> lines;
    };
    // Ties rank seats 1, 2, 3 and then 0: with 300, 150, 300, 0 the bot at seat 2 comes before the
    // human, though both have 300. The large totals are exact in a float, so their digits must
    // appear in full and without an exponent.
    const Case cases[] = {
        {"mixed totals", {300, 150, 300, 0}, {"Emre: 0", "Ahmet: 150", "Zeynep: 300", "Senin Puanın: 300"}},
        {"all equal: bots in seat order, then the human", {120, 120, 120, 120},
         {"Ahmet: 120", "Zeynep: 120", "Emre: 120", "Senin Puanın: 120"}},
        {"negative totals first, with their sign", {-100, 112.5f, -250, 0},
         {"Zeynep: -250", "Senin Puanın: -100", "Emre: 0", "Ahmet: 112.5"}},
        {"large totals as plain integers", {100000, 16777216, 1073741824, -250000},
         {"Emre: -250000", "Senin Puanın: 100000", "Ahmet: 16777216", "Zeynep: 1073741824"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowScoreboard(c.totals);
        for (int k = 0; k < 4; ++k) {
            const std::string expected = c.lines[k];
            EXPECT_EQ(Line(k).text(), expected) << "line " << k;
            EXPECT_EQ(Line(k).color, k == 0 ? Color::Green() : Color::Red()) << "line " << k;
            const auto& lines = labelLines();
            EXPECT_NE(std::find(lines.begin(), lines.end(), "Line" + std::to_string(k) + ": " + expected), lines.end());
        }
    }
}

TEST_F(ScoreboardTest, MissingMatchObjectIsLoggedAndLeavesTheLinesEmpty) {
    // A fresh run that goes straight to the scoreboard has no match object.
    MakeEngine(4);
    engine().LoadScene(kScoreboardScene);
    RunFrames(3);
    ASSERT_EQ(scene().name(), kScoreboardScene);
    EXPECT_EQ(scene().FindByType<DontDestroy>(), nullptr);
    auto error = std::find_if(log().begin(), log().end(), [](auto& line) { return line.second == "DontDestroy object not found"; });
    ASSERT_NE(error, log().end());
    EXPECT_EQ(error->first, LogLevel::Error);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Line(k).text(), "") << k;
}

TEST_F(ScoreboardTest, TotalsOtherThanFourAreLogged) {
    for (std::size_t count : {0u, 3u, 5u}) {
        SCOPED_TRACE(testing::Message() << count << " totals");
        // All totals are equal, so the tie order alone decides the lines: seat 1 on top and the
        // human at the bottom.
        ShowScoreboard(std::vector<float>(count, 40));
        auto error = std::find_if(log().begin(), log().end(), [](auto& line) { return line.second == "Player scores not found"; });
        ASSERT_NE(error, log().end());
        EXPECT_EQ(error->first, LogLevel::Error);
        // Fewer than four cannot be ranked; more still show seats 0 to 3.
        EXPECT_EQ(Line(0).text(), count < 4 ? "" : NameOf(1) + ": 40");
        EXPECT_EQ(Line(3).text(), count < 4 ? "" : "Senin Puanın: 40");
    }
}

TEST_F(ScoreboardTest, NewGameButtonStartsAFreshMatch) {
    ShowScoreboard({300, 150, 300, 0});
    DontDestroy* match = &Match();
    // The key must be in the live store, and after the save in the file as well; otherwise its
    // absence after the click would prove nothing.
    ASSERT_TRUE(engine().store().HasKey("currentPlayerIndex"));
    engine().store().Save();
    ASSERT_NE(StoreFile().find("currentPlayerIndex"), std::string::npos);
    const std::string firstHandLabel = "GameCount: 1. Riziko eli";
    auto shown = [&] { return std::count(labelLines().begin(), labelLines().end(), firstHandLabel); };
    // Label lines pile up over the run and the first table has already shown this title, so the
    // test compares counts instead of looking for the text.
    const auto shownBefore = shown();

    Vector3 button = Object("NewGameButton").transform.position;
    MouseDown(button);
    MouseUp(button);

    EXPECT_FALSE(engine().store().HasKey("currentPlayerIndex"));
    EXPECT_EQ(StoreFile().find("currentPlayerIndex"), std::string::npos);
    EXPECT_EQ(match->playerScores, (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(match->gameCount, 1);
    // The click only requests the table scene; the change itself comes with the next frame.
    EXPECT_EQ(engine().pendingScene(), kTableScene);
    ASSERT_EQ(match->selectedNames.size(), 3u);

    RunFrames(1);
    ASSERT_EQ(scene().name(), kTableScene);
    EXPECT_EQ(&Match(), match);  // the same match object, reset in place
    EXPECT_EQ(shown(), shownBefore + 1);
    for (int seat = 0; seat < 4; ++seat)
        EXPECT_EQ(Object("Score" + std::to_string(seat)).GetComponent<Label>()->text(), "0");
    for (int seat = 1; seat <= 3; ++seat)
        EXPECT_EQ(Object("Name" + std::to_string(seat)).GetComponent<Label>()->text(), match->selectedNames[seat - 1]);
    // The default of -1 lies outside the seats, so a key that the new table did not write fails
    // the check below.
    int first = engine().store().GetInt("currentPlayerIndex", -1);
    EXPECT_GE(first, 0);
    EXPECT_LE(first, 3);
}

TEST_F(ScoreboardTest, PoolOfTenIsNotRefilledButNineOrFewerIs) {
    ShowScoreboard({0, 0, 0, 0});
    const std::vector<std::string> full = Match().allNamesFix;
    ASSERT_GT(full.size(), 10u);
    const std::vector<std::string> ten(full.begin(), full.begin() + 10);
    // Ten is the smallest pool that is drawn from as it stands: three names go and seven remain.
    Match().allNames = ten;

    NewGame();
    EXPECT_EQ(Match().allNames.size(), 7u);
    std::vector<std::string> drawn = Match().selectedNames;
    std::vector<std::string> seen = Match().allNames;
    seen.insert(seen.end(), drawn.begin(), drawn.end());
    // Left-over and drawn names together must be the same ten, with none lost, doubled or brought
    // in from the full list.
    EXPECT_EQ(Sorted(seen), Sorted(ten));

    // The pool now holds seven, so it is refilled from the kept list before the draw and ends
    // three short of the full size.
    NewGame();
    EXPECT_EQ(Match().allNames.size(), full.size() - 3);
    seen = Match().allNames;
    seen.insert(seen.end(), Match().selectedNames.begin(), Match().selectedNames.end());
    EXPECT_EQ(Sorted(seen), Sorted(full));
    EXPECT_EQ(Match().allNamesFix, full);

    Match().allNames.assign(full.begin(), full.begin() + 9);
    NewGame();
    EXPECT_EQ(Match().allNames.size(), full.size() - 3);
}

TEST_F(ScoreboardTest, ManyNewMatchesNeverEmptyThePool) {
    ShowScoreboard({0, 0, 0, 0});
    std::set<std::string> everDrawn;
    for (int press = 0; press < 40; ++press) {
        NewGame();
        SCOPED_TRACE(testing::Message() << "press " << press);
        // A draw starts from at least ten names, since a smaller pool is refilled first, so at
        // least seven are left after it.
        ASSERT_GE(Match().allNames.size(), 7u);
        const auto& names = Match().selectedNames;
        ASSERT_EQ(names.size(), 3u);
        EXPECT_TRUE(names[0] != names[1] && names[1] != names[2] && names[0] != names[2]);
        for (auto& name : names) {
            EXPECT_FALSE(name.empty());
            // A drawn name leaves the pool, so it cannot come up again until a refill.
            EXPECT_EQ(std::count(Match().allNames.begin(), Match().allNames.end(), name), 0);
        }
        everDrawn.insert(names.begin(), names.end());
    }
    const auto& full = Match().allNamesFix;
    EXPECT_EQ(everDrawn, std::set<std::string>(full.begin(), full.end())) << "every name of the pool gets its turn";
}
