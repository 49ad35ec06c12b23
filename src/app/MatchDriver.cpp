/*
 * Steers a run between frames: the constructor loads the table scene, and AfterFrame then expects
 * a call after each frame. The match count is tested before the time limit, so a last match that
 * ends just as time runs out still gives Done.
 */
#include "app/MatchDriver.hpp"
#include "app/AdsSettings.hpp"
#include "platform/Button.hpp"
#include "platform/Engine.hpp"
#include "scenes/Scenes.hpp"

MatchDriver::MatchDriver(Engine& engine, const Options& options) : engine_(engine), options_(options) {
    SceneSettings settings{options.turnTimeout};
    settings.adsAppKey = LoadAdsAppKey(engine.log());
    RegisterScenes(engine, settings);
    engine.LoadScene(kTableScene);
}

MatchDriver::State MatchDriver::AfterFrame() {
    // A scoreboard stays up for several frames, so only the change from not showing to showing
    // counts as a match.
    bool scoreboard = engine_.scene().name() == kScoreboardScene && engine_.pendingScene().empty();
    if (scoreboard && !onScoreboard_) {
        // The scoreboard has been written in this frame's start-up.
        ++matchesPlayed_;
        if (matchesPlayed_ >= options_.matches) return State::Done;
        if (GameObject* button = engine_.scene().FindByName("NewGameButton"))
            if (auto* b = button->GetComponent<Button>(); b && b->onClick) b->onClick();
    }
    onScoreboard_ = scoreboard;
    if (engine_.clock().time >= options_.maxSeconds) return State::OutOfTime;
    return State::Playing;
}
