#include "player/Player.hpp"
#include "platform/Engine.hpp"
#include "table/DontDestroy.hpp"
#include "table/GameManager.hpp"
#include "table/OpenManager.hpp"
#include "table/TurnSystem.hpp"

void Player::OnStart() {
    auto& scene = Engine::Current().scene();
    gameManager = scene.FindByType<GameManager>();
    openManager = scene.FindByType<OpenManager>();
    turnSystem = scene.FindByType<TurnSystem>();
    dontDestroy = scene.FindByType<DontDestroy>();
    if (gameManager) istakaDests = &gameManager->istakaDestinations;
}

void Player::CreateTile(GameObject* obj, const std::string& color, int number) {
    playerTiles.push_back(MakeTile(obj, color, number));
}

void Player::CloseWarningPanelAc() {
    if (warningPanelsAc) warningPanelsAc->SetActive(false);
}

void Player::TimeUp() {}
