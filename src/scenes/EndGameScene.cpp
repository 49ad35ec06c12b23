/*
 * Lays out a results screen: four text lines are handed to the EndGameManager on the board object,
 * and the button below them passes its click to the NewGameUI it carries.
 */
#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/Label.hpp"
#include "scenes/SceneKit.hpp"
#include "scenes/Scenes.hpp"
#include "table/EndGameManager.hpp"
#include "table/NewGameUI.hpp"

using namespace scenekit;

const Color kScoreboardBackground{0.03f, 0.06f, 0.045f, 1};

void BuildEndGameScene(Scene& scene) {
    // A dark board, so that the green first line and the red others read clearly.
    AddCamera(scene).GetComponent<Camera>()->background = kScoreboardBackground;
    AddLabel(scene, "Title", {0, 3.6f, 0}, "Sonuçlar", 0.7f);
    GameObject& board = Place(scene, "EndGameManager", {0, 0, 0});
    auto& manager = board.AddComponent<EndGameManager>();
    // Line k lies at 2.2 - k, so the four run from 2.2 down to -0.8, clear of the button at -3.0.
    for (int k = 0; k < 4; ++k)
        manager.texts[k] = &AddLabel(scene, "Line" + std::to_string(k), {0, 2.2f - 1.0f * static_cast<float>(k), 0}, "", 0.55f);
    GameObject& button = AddButton(scene, "NewGameButton", {0, -3.0f, 0}, "Yeni Oyun", {3.0f, 0.8f});
    auto& newGame = button.AddComponent<NewGameUI>();
    button.GetComponent<Button>()->onClick = [&newGame] { newGame.NewGame(); };
}
