/*
 * Registers the two scene builders by name; the settings are captured by copy to outlive this
 * call.
 */
#include "scenes/Scenes.hpp"
#include "platform/Engine.hpp"

void RegisterScenes(Engine& engine, SceneSettings settings) {
    engine.RegisterScene(kTableScene, [settings](Scene& scene) { BuildSampleScene(scene, settings); });
    engine.RegisterScene(kScoreboardScene, BuildEndGameScene);
}
