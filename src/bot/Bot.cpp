#include "bot/Bot.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Log.hpp"
#include "player/Player.hpp"
#include "table/DontDestroy.hpp"
#include "table/GameManager.hpp"
#include "table/OpenManager.hpp"
#include "table/PieceHandler.hpp"
#include "table/TurnSystem.hpp"

namespace {
bool IsJoker(const TileRef& t) { return t->Obj->GetComponent<PieceHandler>()->isOkey; }

const Tile* FirstNonJoker(const TileGroup& meld) {
    for (auto& t : meld)
        if (!IsJoker(t)) return t.get();
    return nullptr;
}
}  // namespace

void Bot::OnStart() {
    auto& scene = Engine::Current().scene();
    player = scene.FindByType<Player>();
    turnSystem = scene.FindByType<TurnSystem>();
    gameManager = scene.FindByType<GameManager>();
    openManager = scene.FindByType<OpenManager>();
    dontDestroy = scene.FindByType<DontDestroy>();
    scoreMultiplier = gameManager->rizikoGame ? 1.0f : 0.5f;
    if (FindDoubleCount() >= 3) isDouble = true;
}

int Bot::FindDoubleCount() const {
    int count = 0;
    for (std::size_t i = 0; i < botTiles.size(); ++i)
        for (std::size_t j = i + 1; j < botTiles.size(); ++j)
            if (botTiles[i]->Color == botTiles[j]->Color && botTiles[i]->Number == botTiles[j]->Number) ++count;
    return count;
}

bool Bot::IsIslek(const TileRef& _tile) const {
    const PieceHandler& ph = *_tile->Obj->GetComponent<PieceHandler>();
    if (ph.isOkey) return true;
    for (int seat = 0; seat < 4; ++seat) {
        const auto& melds = openManager->tileList[seat];
        for (std::size_t g = 0; g < melds.size(); ++g) {
            const TileGroup& meld = melds[g];
            const Tile* first = FirstNonJoker(meld);
            if (!first) continue;
            bool hasJoker = false;
            for (auto& t : meld) hasJoker = hasJoker || IsJoker(t);
            switch (openManager->subGroupType[seat][g]) {
                case 0: {
                    if (first->Color != ph.color) break;
                    for (auto& t : meld)
                        if (IsJoker(t) && t->Number == _tile->Number) return true;
                    int low = meld.front()->Number, high = meld.back()->Number;
                    if (low >= 2 && low == ph.number + 1) return true;
                    if (high <= 12 && ph.number == high + 1) return true;
                    break;
                }
                case 1: {
                    bool colorFree = true;
                    for (auto& t : meld)
                        if (!IsJoker(t) && t->Color == ph.color) colorFree = false;
                    bool sizeFits = meld.size() == 3 || (meld.size() == 4 && hasJoker);
                    if (colorFree && _tile->Number == first->Number && sizeFits) return true;
                    break;
                }
                case 2:
                    if (hasJoker && first->Color == _tile->Color && first->Number == _tile->Number) return true;
                    break;
                default:
                    break;
            }
        }
    }
    return false;
}

void Bot::FineIfIslek(const TileRef& _tile) {
    Log::Info(_tile->Obj->name + " is islek: " + (IsIslek(_tile) ? "True" : "False"));
    if (IsIslek(_tile)) dontDestroy->playerScores[botLevel] += scoreMultiplier * 500;
}

// The turn itself arrives with the bots' play; until then a bot's turn does nothing.
void Bot::BotTurn() {}
void Bot::OnPhysicsStep() {}
Sequence Bot::TurnSequence() { co_return; }
Sequence Bot::PlayTile() { co_return; }
void Bot::DrawTile() {}
void Bot::EndGame() {}
void Bot::passTurn() {}
void Bot::ArrangeTiles() {}
void Bot::DebugBotTiles() {}
int Bot::CalculateTileSum(bool) const { return 0; }
void Bot::OpenTiles() {}
void Bot::Isle() {}
