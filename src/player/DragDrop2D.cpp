#include "player/DragDrop2D.hpp"
#include "platform/BoxCollider2D.hpp"
#include "platform/Engine.hpp"
#include "table/DontDestroy.hpp"
#include "table/GameManager.hpp"

void DragDrop2D::OnStart() {
    collider2D = gameObject().GetComponent<BoxCollider2D>();
    auto& scene = Engine::Current().scene();
    gameManager = scene.FindByType<GameManager>();
    dontDestroy = scene.FindByType<DontDestroy>();
    scoreMultiplier = 0.5f;
    if (gameManager && gameManager->rizikoGame) scoreMultiplier = 1.0f;
}

void DragDrop2D::OnFrame() {}
