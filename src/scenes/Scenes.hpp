#pragma once
#include <optional>
#include <string>

class Engine;
class Scene;

// What the command line and the deployment may change in the scene data.
struct SceneSettings {
    float turnTimeout = 30;  // game seconds the human has for a turn
    std::optional<std::string> adsAppKey{};  // the deployment's advertising key; no ads without one
};

// The game's scenes, built by hand the way a level designer would lay them out.
void RegisterScenes(Engine& engine, SceneSettings settings = {});
void BuildSampleScene(Scene& scene, const SceneSettings& settings);
void BuildEndGameScene(Scene& scene);

inline const std::string kTableScene = "SampleScene";
inline const std::string kScoreboardScene = "EndGameScene";
