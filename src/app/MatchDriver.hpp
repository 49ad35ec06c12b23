#pragma once
#include "app/CommandLine.hpp"

class Engine;

// Watches a run from outside the game: counts the scoreboards, presses the new-match button
// for the next match, and stops at the time limit.
class MatchDriver {
public:
    enum class State { Playing, Done, OutOfTime };
    MatchDriver(Engine& engine, const Options& options);
    State AfterFrame();
    int matchesPlayed() const { return matchesPlayed_; }

private:
    Engine& engine_;
    Options options_;
    int matchesPlayed_ = 0;
    bool onScoreboard_ = false;
};
