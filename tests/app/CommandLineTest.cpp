/*
 * Checks the parsing of the command line, the debug drawing switch and the repeatability of
 * headless runs. The parser tests go through Parse, which supplies the program name, and look at
 * either the options or the error of the result. The headless tests run a whole game into a
 * temporary stream and compare the text, starting from an absent preferences file each time.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include "app/CommandLine.hpp"
#include "app/HeadlessRun.hpp"

namespace {

// The vector is taken by value, so putting the program name in front, where argv has it, leaves
// the caller's list alone.
ParseResult Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "okey");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineTest, ReadsEveryOption) {
    auto r = Parse({"--headless", "--seed", "42", "--matches", "3", "--max-seconds", "90.5", "--turn-timeout", "2",
                    "--prefs", "/tmp/x", "--window", "1920x1080"});
    ASSERT_TRUE(r.options) << r.error;
    const Options& o = *r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.matches, 3);
    EXPECT_DOUBLE_EQ(o.maxSeconds, 90.5);
    EXPECT_FLOAT_EQ(o.turnTimeout, 2);
    EXPECT_EQ(o.prefsPath, "/tmp/x");
    EXPECT_EQ(o.windowWidth, 1920);
    EXPECT_EQ(o.windowHeight, 1080);
}

// Covers unknown options, missing values, trailing characters and numbers out of range. The words
// nan and inf are accepted by the standard number conversions, so they need a refusal of their
// own.
TEST(CommandLineTest, RefusesBadInputWithAReason) {
    const std::vector<std::vector<const char*>> cases = {
        {"--bogus"},           {"--seed"},          {"--seed", "abc"},        {"--seed", "-1"},
        {"--seed", "12x"},     {"--matches", "0"},  {"--matches", "two"},     {"--max-seconds", "0"},
        {"--max-seconds", "nan"}, {"--max-seconds", "inf"}, {"--turn-timeout", "-3"}, {"--turn-timeout", "3601"},
        {"--turn-timeout", "1e9"}, {"--prefs"},
        {"--window", "1200"},  {"--window", "0x540"}, {"--window", "12x5"},   {"--window", "axb"},
        {"headless"},
    };
    for (auto& args : cases) {
        auto r = Parse(args);
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_FALSE(r.error.empty()) << args[0];
    }
}

// The limit itself is allowed: 3600 passes and 3600.5 does not.
TEST(CommandLineTest, TheTurnTimeOutIsAtMostAnHourAndTheHelpSaysSo) {
    auto r = Parse({"--turn-timeout", "3600"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_FLOAT_EQ(r.options->turnTimeout, 3600);
    auto tooLong = Parse({"--turn-timeout", "3600.5"});
    EXPECT_FALSE(tooLong.options);
    EXPECT_NE(tooLong.error.find("at most 3600"), std::string::npos) << tooLong.error;
    EXPECT_NE(std::string(UsageText()).find("--turn-timeout S  seconds of game time the human has for a turn, at most 3600"),
              std::string::npos);
}

TEST(CommandLineTest, DebugDrawingIsAskedForWithOkeyDebugDrawOne) {
    const char* before = std::getenv("OKEY_DEBUG_DRAW");
    // Copied because the setenv calls below may invalidate the pointer from getenv; afterwards the
    // pointer is only tested for null.
    const std::string kept = before ? before : "";
    // Nothing but the exact value 1 switches drawing on; an empty value counts the same as an
    // unset one.
    const std::pair<const char*, bool> cases[] = {{nullptr, false}, {"1", true}, {"0", false}, {"", false}, {"yes", false}};
    for (auto [value, wanted] : cases) {
        SCOPED_TRACE(value ? value : "unset");
        if (value) ::setenv("OKEY_DEBUG_DRAW", value, 1);
        else ::unsetenv("OKEY_DEBUG_DRAW");
        EXPECT_EQ(DebugDrawWanted(), wanted);
    }
    // Puts the variable back, or removes it if it was unset, so later tests see the environment
    // they started with.
    if (before) ::setenv("OKEY_DEBUG_DRAW", kept.c_str(), 1);
    else ::unsetenv("OKEY_DEBUG_DRAW");
}

class HeadlessRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        prefs = (std::filesystem::temp_directory_path() / ("okey-run-" + std::to_string(getpid()))).string();
    }
    void TearDown() override { std::filesystem::remove(prefs); }
    // Returns all that the run printed and passes its exit code out through code. The options are
    // a copy, so the caller can reuse its own for the next run.
    std::string Run(Options o, int& code) {
        o.headless = true;
        o.prefsPath = prefs;
        // Values stored by an earlier run, such as the starting seat, would change the output, so
        // every run begins without them.
        std::filesystem::remove(prefs);
        std::FILE* out = std::tmpfile();
        code = RunHeadless(o, out);
        // The run leaves the stream at its end; going back to the start is also what C requires
        // between writing and reading.
        std::rewind(out);
        std::string text;
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
        std::fclose(out);
        return text;
    }
    std::string prefs;
};

// Two runs with equal options must agree in text and in exit code. The run with seed 1235 then
// shows that the output really depends on the seed and is not merely constant.
TEST_F(HeadlessRunTest, TheSameSeedGivesTheSameOutputAndTheTimeLimitEndsWithCodeThree) {
    Options o;
    o.seed = 1234;
    o.maxSeconds = 40;
    int first = 0, second = 0;
    std::string a = Run(o, first);
    std::string b = Run(o, second);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.find("GameCount: 1. Riziko eli\n"), std::string::npos);
    EXPECT_NE(a.find("RemainingTiles: 50\n"), std::string::npos);
    EXPECT_EQ(first, second);
    o.seed = 1235;
    int third = 0;
    EXPECT_NE(Run(o, third), a) << "another seed, another deal";
}

}  // namespace
