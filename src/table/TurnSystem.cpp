/*
 * Carries a hand from its first turn to its scores. OnStart looks up the components it shares
 * state with, moves the stored starting seat on by one and opens the first turn; NextTurn passes
 * the turn round the table, and OnFrame runs down the slider of the seat to move. A bot seat is
 * played by a call to its Bot, while the human seat gets flags and colliders changed through the
 * game manager. EndGame adds the points to the scores held by the DontDestroy component and loads
 * the next scene.
 */
#include "table/TurnSystem.hpp"
#include "bot/Bot.hpp"
#include "platform/BoxCollider2D.hpp"
#include "platform/Engine.hpp"
#include "platform/KeyValueStore.hpp"
#include "platform/Log.hpp"
#include "platform/Random.hpp"
#include "platform/SceneManager.hpp"
#include "platform/Slider.hpp"
#include "platform/Time.hpp"
#include "player/Player.hpp"
#include "table/DontDestroy.hpp"
#include "table/GameManager.hpp"
#include "table/PassDestination.hpp"

namespace {
void SetCollider(GameObject* object, bool enabled) {
    if (!object) return;
    if (auto* box = object->GetComponent<BoxCollider2D>()) box->enabled = enabled;
}
void Show(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

void TurnSystem::OnStart() {
    auto& scene = Engine::Current().scene();
    gameManager = scene.FindByType<GameManager>();
    player = scene.FindByType<Player>();
    dontDestroy = scene.FindByType<DontDestroy>();

    int r = Random::Range(0, 4);
    int stored = Store::GetInt("currentPlayerIndex", r);
    // A damaged or hand-edited store must not point outside the four seats.
    if (stored < 0 || stored > 3) stored = r;
    // The hand starts one seat after the stored one: a stored 3 gives (3 + 1) % 4 = 0. Writing the
    // result back moves the next start on by one more.
    currentPlayerIndex = (stored + 1) % 4;
    Store::SetInt("currentPlayerIndex", currentPlayerIndex);

    for (GameObject* seat : players) Log::Info(seat->name);
    StartTurn();
    sliderUI.clear();
    for (GameObject* object : sliderObj) sliderUI.push_back(object->GetComponent<Slider>());
}

void TurnSystem::StartTurn() {
    GameObject* seat = players[currentPlayerIndex];
    if (seat->tag == "Player") {
        gameManager->canTakePieceFromMid = true;
        SetCollider(gameManager->midCover, false);
        gameManager->playersTurn = true;
    } else {
        seat->GetComponent<Bot>()->BotTurn();
        Show(playerPassSpriteObj, false);
    }
}

// Seat 0 has no countdown here; for the others the slider loses the frame's time.
void TurnSystem::OnFrame() {
    if (currentPlayerIndex == 0) return;
    if (currentPlayerIndex < static_cast<int>(sliderUI.size()) && sliderUI[currentPlayerIndex]) {
        Slider* slider = sliderUI[currentPlayerIndex];
        slider->SetValue(slider->value() - Time::deltaTime());
    }
}

void TurnSystem::NextTurn() {
    // The size test also holds while sliderUI is still empty, as it is during the first StartTurn.
    auto refill = [this](int seat) {
        if (seat < static_cast<int>(sliderUI.size()) && sliderUI[seat]) sliderUI[seat]->SetValue(sliderUI[seat]->maxValue);
    };
    // Both the seat that leaves and the seat that follows get a full slider, so no countdown
    // carries over into a later turn.
    refill(currentPlayerIndex);
    currentPlayerIndex += 1;
    if (currentPlayerIndex == static_cast<int>(players.size())) currentPlayerIndex = 0;
    refill(currentPlayerIndex);

    GameObject* seat = players[currentPlayerIndex];
    if (seat->tag == "Player") {
        bool islek = false;
        TileRef leftDiscard = prePassDest ? prePassDest->GetComponent<PassDestination>()->lastTile : nullptr;
        // With nothing discarded there is nothing to uncover; the test needs a tile.
        if (leftDiscard) islek = players[1]->GetComponent<Bot>()->IsIslek(leftDiscard);
        gameManager->canTakePieceFromMid = true;
        SetCollider(gameManager->midCover, false);
        gameManager->playersTurn = true;
        Show(playerPassSpriteObj, true);
        // The collider changes only when there is a discard and the bot's test said no; otherwise
        // it stays as it was.
        if (!islek && leftDiscard) SetCollider(gameManager->preDest, false);
    } else {
        // Cleared before the bot moves, so the flag is already down during BotTurn.
        gameManager->playersTurn = false;
        seat->GetComponent<Bot>()->BotTurn();
        Show(playerPassSpriteObj, false);
    }
    player->isleCount = 0;
    // End type 3 has no winning seat, so the index 0 passed here is ignored.
    if (gameManager->spawnedPieces.empty()) EndGame(0, 3);
}

// With c = 0.5 and end type 0, the seat at playerIndex gets -100, an opened seat holding tiles
// worth 30 gets 10 * 0.5 * 30 = 150, and an unopened one gets 500; a double seat's 150 or 500 is
// doubled. Types 1 and 2 use twice these rates.
void TurnSystem::EndGame(int playerIndex, int endType) {
    const float c = gameManager->rizikoGame ? 1.0f : 0.5f;
    auto& scores = dontDestroy->playerScores;
    auto sum = [](const std::vector<TileRef>& tiles) {
        int s = 0;
        for (auto& t : tiles) s += t->Number;
        return s;
    };
    for (int seat = 0; seat < static_cast<int>(players.size()) && seat < static_cast<int>(scores.size()); ++seat) {
        GameObject* object = players[seat];
        bool human = object->tag == "Player";
        bool bot = object->tag == "Bot";
        // For the other end types a seat that is not the human's is read as a bot, so it must
        // carry a Bot.
        if (endType == 0 && !human && !bot) continue;
        bool opened = false;
        float d = 1;
        int S = 0;
        if (human) {
            Player* p = object->GetComponent<Player>();
            opened = p->isOpened;
            d = p->openedDouble ? 2.0f : 1.0f;
            S = sum(p->playerTiles);
        } else {
            Bot* b = object->GetComponent<Bot>();
            opened = b->isOpened;
            d = b->isDouble ? 2.0f : 1.0f;
            S = sum(b->botTiles);
        }
        float change = 0;
        switch (endType) {
            case 0:
                change = seat == playerIndex ? -200 * c : (opened ? 10 * c * S * d : 1000 * c * d);
                break;
            case 1:
            case 2:
                change = seat == playerIndex ? -400 * c : (opened ? 20 * c * S * d : 2000 * c * d);
                break;
            case 3:
                if (anyoneOpened) change = opened ? 10 * c * S * d : 1000 * c * d;
                else change = 2000 * c * d;
                break;
            default:
                break;
        }
        scores[seat] += change;
    }
    // Counted before the test, so the hand that brings the count to 10 leads to the end scene.
    dontDestroy->gameCount += 1;
    SceneManager::LoadScene(dontDestroy->gameCount == 10 ? "EndGameScene" : "SampleScene");
}
