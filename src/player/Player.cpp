/*
 * Looks up the table's shared objects once at the start, keeps the human's list of held tiles and
 * makes the discard when the turn's time runs out. TimeUp takes its piece from the pile or at
 * random from the hand, and both ways meet at the same discard spot and the same change of turn.
 * OnStart must have found the game manager and the turn system by then, as TimeUp uses both
 * directly.
 */
#include "player/Player.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Input.hpp"
#include "platform/Random.hpp"
#include "player/DragDrop2D.hpp"
#include "table/DontDestroy.hpp"
#include "table/GameManager.hpp"
#include "table/IstakaDestination.hpp"
#include "table/OpenManager.hpp"
#include "table/PassDestination.hpp"
#include "table/PieceHandler.hpp"
#include "table/TurnSystem.hpp"

void Player::OnStart() {
    auto& scene = Engine::Current().scene();
    gameManager = scene.FindByType<GameManager>();
    openManager = scene.FindByType<OpenManager>();
    turnSystem = scene.FindByType<TurnSystem>();
    dontDestroy = scene.FindByType<DontDestroy>();
    // Points into the GameManager's own list, so it lasts no longer than the manager and stays
    // null when none is found.
    if (gameManager) istakaDests = &gameManager->istakaDestinations;
}

void Player::OnFrame() {
    if (test) {
        ArrangeTiles(false);
        test = !test;
    }
    // A debugging key: one reading of the rack, with its log, in the next frame.
    if (Input::GetKeyDown('t')) test = true;
}

void Player::CreateTile(GameObject* obj, const std::string& color, int number) {
    playerTiles.push_back(MakeTile(obj, color, number));
}

void Player::CloseWarningPanelAc() {
    if (warningPanelsAc) warningPanelsAc->SetActive(false);
}

void Player::TimeUp() {
    GameObject* piece = nullptr;
    if (gameManager->canTakePieceFromMid) {
        // Not drawn yet: the pile's top goes straight out and the draw closes as at a touch draw.
        DragDrop2D::CloseDraw(*gameManager);
        if (!gameManager->spawnedPieces.empty()) {
            piece = gameManager->spawnedPieces.back();
            gameManager->spawnedPieces.pop_back();
            gameManager->UpdateRemainingTileCount();
        }
    } else if (!playerTiles.empty()) {
        int k = Random::Range(0, static_cast<int>(playerTiles.size()));
        piece = playerTiles[k]->Obj;
        playerTiles.erase(playerTiles.begin() + k);
        if (auto* drag = piece->GetComponent<DragDrop2D>(); drag && drag->tempDest) {
            // Emptied only while the slot still names this piece, so a slot that has since taken
            // another tile keeps it.
            if (drag->tempDest->piece == piece) drag->tempDest->SetPiece(nullptr);
            drag->tempDest = nullptr;
        }
    }
    if (piece) {
        auto* spot = passDestination->GetComponent<PassDestination>();
        const auto* ph = piece->GetComponent<PieceHandler>();
        spot->tileCount += 1;
        // Built from the piece's own colour and number, since a piece from the pile has no record
        // in playerTiles.
        spot->lastTile = MakeTile(piece, ph->color, ph->number);
        // The count is raised first: a count of 1 gives a z offset of 1.999, a count of 10 gives
        // 1.99.
        piece->transform.position =
            passDestination->transform.position + Vector3{0, 0, 2 - 0.001f * static_cast<float>(spot->tileCount)};
    }
    turnSystem->NextTurn();
}
