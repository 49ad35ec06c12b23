#include "player/TurnTimer.hpp"
#include <algorithm>
#include "platform/Engine.hpp"
#include "platform/Slider.hpp"
#include "platform/Time.hpp"
#include "player/DragDrop2D.hpp"
#include "player/Player.hpp"
#include "table/GameManager.hpp"
#include "table/TurnSystem.hpp"

void TurnTimer::OnStart() {
    auto& scene = Engine::Current().scene();
    gameManager = scene.FindByType<GameManager>();
    player = gameObject().GetComponent<Player>();
    if (!player) player = scene.FindByType<Player>();
    turnSystem = scene.FindByType<TurnSystem>();
}

float TurnTimer::secondsLeft() const { return std::max(0.0f, turnSeconds - elapsed); }

void TurnTimer::OnFrame() {
    if (!gameManager || !player) return;
    // A turn of the human begins whenever the flag rises, the first turn of a hand included
    // (the flag starts clear with every table).
    const bool turn = gameManager->playersTurn;
    if (turn && !lastPlayersTurn) {
        elapsed = 0;
        fired = false;
    }
    lastPlayersTurn = turn;
    if (!turn || fired) return;

    elapsed += Time::deltaTime();
    if (turnSystem && !turnSystem->sliderUI.empty() && turnSystem->sliderUI[0]) {
        Slider* slider = turnSystem->sliderUI[0];
        float share = turnSeconds > 0 ? secondsLeft() / turnSeconds : 0.0f;
        slider->SetValue(slider->minValue + (slider->maxValue - slider->minValue) * share);
    }
    if (elapsed < turnSeconds) return;
    // The time-out picks a held tile at random: never pull one out from under the pointer.
    if (AnyPieceHeld()) return;
    fired = true;
    player->TimeUp();
}

bool TurnTimer::AnyPieceHeld() const {
    for (DragDrop2D* drag : Engine::Current().scene().FindAllByType<DragDrop2D>())
        if (drag->dragging()) return true;
    return false;
}
