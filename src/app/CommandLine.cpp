/*
 * Turns the program's arguments into Options, or into one message that says why they were refused.
 * ParseCommandLine reads from left to right and returns at the first bad argument, so a caller
 * gets either complete options or none. The small parsers above it accept a text only if the whole
 * of it is valid. When an option is repeated, the later value wins.
 */
#include "app/CommandLine.hpp"
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars stops at the first character it cannot use, so ptr must have reached the end:
    // "12" passes, while "12a" stops after the 2 and is refused. Leading spaces and a plus sign
    // are refused too.
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

bool ParseSeconds(const std::string& text, double& out) {
    // from_chars reads "inf" and "nan" as valid doubles, hence the isfinite test.
    return ParseNumber(text, out) && std::isfinite(out) && out > 0;
}

// An hour: far beyond any turn a player takes, and the slider still moves visibly.
constexpr double kMaxTurnTimeout = 3600;

bool ParseWindow(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    // "1200x540" splits at the first x into 1200 and 540; "1200x540x2" leaves "540x2", which
    // ParseNumber refuses. w and h may already be written when this fails, which does no harm
    // because the caller then drops the options.
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 160 && h >= 90 &&
           w <= 16384 && h <= 16384;
}
}  // namespace

const char* UsageText() {
    return "usage: okey [--headless] [--seed N] [--matches N] [--max-seconds S] [--turn-timeout S]\n"
           "            [--prefs PATH] [--window WxH]\n"
           "  --headless        play without a window on a virtual clock (the human seat times out)\n"
           "  --seed N          the same seed gives the same deal and the same match\n"
           "  --matches N       play N matches in a row (headless)\n"
           "  --max-seconds S   stop a headless run after S seconds of game time (exit code 3)\n"
           "  --turn-timeout S  seconds of game time the human has for a turn, at most 3600 (default 30)\n"
           "  --prefs PATH      the key-value store file\n"
           "  --window WxH      window size in pixels (default 1200x540)\n"
           "debugging keys in the window: t logs one reading of your rack, d logs the melds on the table\n";
}

bool DebugDrawWanted() {
    const char* flag = std::getenv("OKEY_DEBUG_DRAW");
    return flag && std::strcmp(flag, "1") == 0;
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as the value, even one that begins with dashes, and moves i past
        // it so that the loop does not read it as an option. It returns false at the end of the
        // line.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v) || !ParseNumber(v, seed)) return {std::nullopt, "--seed needs a whole number"};
            o.seed = seed;
        } else if (arg == "--matches") {
            if (!value(v) || !ParseNumber(v, o.matches) || o.matches < 1)
                return {std::nullopt, "--matches needs a whole number of at least 1"};
        } else if (arg == "--max-seconds") {
            if (!value(v) || !ParseSeconds(v, o.maxSeconds)) return {std::nullopt, "--max-seconds needs a positive number"};
        } else if (arg == "--turn-timeout") {
            double s = 0;
            // The limit is checked on the double, before the value is narrowed to float.
            if (!value(v) || !ParseSeconds(v, s) || s > kMaxTurnTimeout)
                return {std::nullopt, "--turn-timeout needs a positive number of seconds, at most 3600"};
            o.turnTimeout = static_cast<float>(s);
        } else if (arg == "--prefs") {
            if (!value(v) || v.empty()) return {std::nullopt, "--prefs needs a path"};
            o.prefsPath = v;
        } else if (arg == "--window") {
            if (!value(v) || !ParseWindow(v, o.windowWidth, o.windowHeight))
                return {std::nullopt, "--window needs WIDTHxHEIGHT, such as 1200x540"};
        } else {
            return {std::nullopt, "unknown option: " + arg};
        }
    }
    return {o, ""};
}
