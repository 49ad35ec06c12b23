#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct Options {
    bool headless = false;
    std::optional<std::uint64_t> seed;
    double maxSeconds = 1e7;      // game seconds; far beyond any real match
    std::string prefsPath;        // empty: the default state folder
    int matches = 1;
    float turnTimeout = 30;       // game seconds the human has for a turn
    int windowWidth = 1200;
    int windowHeight = 540;
    bool help = false;
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;  // why the command line was refused
};

ParseResult ParseCommandLine(int argc, const char* const* argv);
const char* UsageText();
// Development drawing on the screen, asked for with OKEY_DEBUG_DRAW=1 in the environment.
bool DebugDrawWanted();
