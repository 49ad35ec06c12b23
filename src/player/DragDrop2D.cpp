#include "player/DragDrop2D.hpp"
#include <algorithm>
#include "bot/Bot.hpp"
#include "platform/BoxCollider2D.hpp"
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/Physics2D.hpp"
#include "player/Player.hpp"
#include "table/DontDestroy.hpp"
#include "table/GameManager.hpp"
#include "table/IstakaDestination.hpp"
#include "table/PassDestination.hpp"
#include "table/PieceHandler.hpp"
#include "table/TurnSystem.hpp"

namespace {
// A draw always finds room here: the human holds at most 15 tiles.
constexpr int kDrawSlots = 26;
constexpr float kPickedUpDepth = -2;

void SetCollider(GameObject* object, bool enabled) {
    if (!object) return;
    if (auto* box = object->GetComponent<BoxCollider2D>()) box->enabled = enabled;
}

Player* HumanSeat() {
    GameObject* seat = Engine::Current().scene().FindWithTag("Player");
    return seat ? seat->GetComponent<Player>() : nullptr;
}

IstakaDestination* SlotOf(GameObject* slotObject) { return slotObject->GetComponent<IstakaDestination>(); }
}  // namespace

void DragDrop2D::OnStart() {
    collider2D = gameObject().GetComponent<BoxCollider2D>();
    auto& scene = Engine::Current().scene();
    gameManager = scene.FindByType<GameManager>();
    dontDestroy = scene.FindByType<DontDestroy>();
    scoreMultiplier = 0.5f;
    if (gameManager && gameManager->rizikoGame) scoreMultiplier = 1.0f;
}

void DragDrop2D::OnFrame() {
    // Every piece polls every frame: with no input nothing more is needed, and this test stays
    // a few instructions as long as the handling lives apart.
    if (Input::touchCount() == 0 && !Input::GetMouseButtonDown(0) && !isDragging) return;
    FollowPointer();
}

void DragDrop2D::FollowPointer() {
    const bool touched = Input::touchCount() > 0;
    const bool pressed = Input::GetMouseButtonDown(0);
    Camera* camera = Camera::main();
    if (!camera) return;

    if (touched) {
        const Touch touch = Input::GetTouch(0);
        auto world = [&] {
            return camera->ScreenToWorldPoint({touch.position.x, touch.position.y, camera->nearClipPlane});
        };
        switch (touch.phase) {
            case TouchPhase::Began: {
                Vector3 point = world();
                if (PointerHitsThis(point) && MayBePickedUp()) {
                    isDragging = true;
                    pressPoint = point;
                    OnTouchDown();
                }
                break;
            }
            case TouchPhase::Moved:
                if (isDragging) OnTouchDrag(world());
                break;
            case TouchPhase::Ended:
                if (isDragging) {
                    isDragging = false;
                    OnTouchUp();
                }
                break;
            case TouchPhase::Canceled:
                // An aborted gesture is no release: the piece stays held until a later one.
            case TouchPhase::Stationary:
                break;
        }
    }

    if (pressed) {
        const Vector2 mouse = Input::mousePosition();
        HandleTouch(camera->ScreenToWorldPoint({mouse.x, mouse.y, 0}));
    } else if (Input::GetMouseButton(0) && isDragging) {
        const Vector2 mouse = Input::mousePosition();
        HandleDrag(camera->ScreenToWorldPoint({mouse.x, mouse.y, 0}));
    } else if (Input::GetMouseButtonUp(0) && isDragging) {
        isDragging = false;
        OnTouchUp();
    }
}

bool DragDrop2D::PointerHitsThis(Vector3 worldPoint) const {
    const Vector2 p{worldPoint.x, worldPoint.y};
    // Every piece asks at every press: only one under the point needs the query of the whole table.
    return collider2D && collider2D->enabled && collider2D->OverlapPoint(p) && Physics2D::OverlapPoint(p) == collider2D;
}

// The human's own tiles, the middle pile (its cover decides when) and the uncovered left discard:
// a bot's discard on its way to its spot is nobody's to lift, even before the spot covers it.
bool DragDrop2D::MayBePickedUp() const {
    const GameObject* self = &gameObject();
    const auto& pile = gameManager->spawnedPieces;
    if (std::find(pile.begin(), pile.end(), self) != pile.end()) return true;
    const TileRef& leftDiscard = gameManager->preDest->GetComponent<PassDestination>()->lastTile;
    if (leftDiscard && leftDiscard->Obj == self) {
        const auto* cover = gameManager->preDest->GetComponent<BoxCollider2D>();
        return !cover || !cover->enabled;
    }
    const Player* player = HumanSeat();
    return player && std::any_of(player->playerTiles.begin(), player->playerTiles.end(),
                                 [self](const TileRef& t) { return t->Obj == self; });
}

// A touch reported also as a mouse press lands here in the same frame; the second pick-up finds
// the draw closed and the home slot already left, and only measures the offset again.
void DragDrop2D::HandleTouch(Vector3 position) {
    if (!PointerHitsThis(position) || !MayBePickedUp()) return;
    isDragging = true;
    pressPoint = MouseWorldPosition();
    OnTouchDown();
}

void DragDrop2D::HandleDrag(Vector3 position) { transform().position = position + offset; }

void DragDrop2D::OnTouchDrag(Vector3 touchPosition) { transform().position = touchPosition + offset; }

Vector3 DragDrop2D::MouseWorldPosition() const {
    Camera* camera = Camera::main();
    const Vector2 mouse = Input::mousePosition();
    return camera->ScreenToWorldPoint({mouse.x, mouse.y, camera->nearClipPlane});
}

IstakaDestination* DragDrop2D::FirstEmptySlot() const {
    const auto& slots = gameManager->istakaDestinations;
    const int n = std::min(kDrawSlots, static_cast<int>(slots.size()));
    for (int i = 0; i < n; ++i)
        if (auto* slot = SlotOf(slots[i]); !slot->piece) return slot;
    return nullptr;
}

void DragDrop2D::CloseDraw(GameManager& game) {
    game.canTakePieceFromMid = false;
    SetCollider(game.midCover, true);
    game.preDest->GetComponent<PassDestination>()->lastTile = nullptr;
    SetCollider(game.preDest, true);
}

void DragDrop2D::OnTouchDown() {
    GameObject& self = gameObject();
    const auto* ph = self.GetComponent<PieceHandler>();
    auto& pile = gameManager->spawnedPieces;
    const TileRef& leftDiscard = gameManager->preDest->GetComponent<PassDestination>()->lastTile;
    const bool takesLeftDiscard = leftDiscard && leftDiscard->Obj == &self;

    if (takesLeftDiscard) {
        dontDestroy->playerScores[3] += 10 * static_cast<float>(ph->number) * scoreMultiplier;
        if (auto* slot = FirstEmptySlot()) tempDest = slot;
        CloseDraw(*gameManager);
        Player* player = HumanSeat();
        if (!player->isOpened) {
            player->tookFromSide = true;
            player->tookedTile = &self;
        }
        player->playerTiles.push_back(MakeTile(&self, ph->color, ph->number));
    } else if (auto it = std::find(pile.begin(), pile.end(), &self); it != pile.end()) {
        if (auto* slot = FirstEmptySlot()) tempDest = slot;
        pile.erase(it);
        gameManager->UpdateRemainingTileCount();
        CloseDraw(*gameManager);
        HumanSeat()->playerTiles.push_back(MakeTile(&self, ph->color, ph->number));
    }

    // A bot's discard animation may still be pulling this piece toward its spot (the human takes
    // seat 3's discard the moment the turn passes): from now on the pointer moves it.
    for (Bot* bot : gameManager->bots)
        if (bot->passAnimPlaying && bot->randomTile && bot->randomTile->Obj == &self) bot->passAnimPlaying = false;

    Vector3& position = transform().position;
    position.z = kPickedUpDepth;
    offset = position - pressPoint;
    if (tempDest) {
        tempDest2 = tempDest;
        tempDest = nullptr;
    }
    // Lifted, the piece lies on no slot (its home may already belong to another piece).
    for (GameObject* slot : gameManager->istakaDestinations)
        if (auto* dest = SlotOf(slot); dest->piece == &self) dest->piece = nullptr;
}

void DragDrop2D::OnTouchUp() {
    GameObject& self = gameObject();
    gameManager->OpenPlacementButton();
    collider2D->enabled = false;
    const Vector3 position = transform().position;
    const Vector3 forward = transform().forward();
    Log::DrawRay(position.x, position.y, position.z, forward.x, forward.y, forward.z, 1.0f);

    bool placed = false;
    bool handEnded = false;
    const bool afterDraw = gameManager->playersTurn && !gameManager->canTakePieceFromMid;
    for (const Hit2D& hit : Physics2D::OverlapPointAll({position.x, position.y})) {
        if (hit.tag == istakaDestinationTag) {
            IstakaDestination* slot = SlotOf(hit.object);
            Log::Info(hit.object->name);
            if (slot->piece && slot->piece != &self) ShiftAndPlace(*hit.object);
            slot->SetPiece(&self);
            placed = true;
        } else if (hit.tag == passDestinationTag && afterDraw) {
            placed = Discard(*hit.object);
            handEnded = !placed;
        } else if (hit.tag == midDestinationTag && afterDraw) {
            if (HumanSeat()->playerTiles.size() == 1) {
                Finish();
                handEnded = true;
            }
        }
        // One outcome per drop: a point on the shared edge of two slots would otherwise put the
        // piece on both, and nothing of the turn may follow a discard or a finish.
        if (placed || handEnded) break;
    }

    // Back home, or onto the first free slot when another piece has taken the home meanwhile.
    const auto& held = HumanSeat()->playerTiles;
    if (!placed && std::any_of(held.begin(), held.end(), [&self](const TileRef& t) { return t->Obj == &self; })) {
        IstakaDestination* home = tempDest2 && !tempDest2->piece ? tempDest2 : FirstEmptySlot();
        if (home) home->SetPiece(&self);
    }
    collider2D->enabled = true;
}

void DragDrop2D::ShiftAndPlace(GameObject& startDestination) {
    const auto& slots = gameManager->istakaDestinations;
    const auto found = std::find(slots.begin(), slots.end(), &startDestination);
    if (found == slots.end()) return;
    const int index = static_cast<int>(found - slots.begin());
    const int n = static_cast<int>(slots.size());

    GameObject* carried = SlotOf(slots[index])->piece;
    for (int k = index; k < n; ++k) {
        IstakaDestination* next = SlotOf(slots[k + 1 == n ? 0 : k + 1]);
        GameObject* there = next->piece;
        next->SetPiece(carried);
        if (!there) return;
        carried = there;
    }
    // Slot 0 was full too: the piece pushed out of it takes the first gap before the target.
    for (int i = 0; i < index; ++i) {
        if (IstakaDestination* slot = SlotOf(slots[i]); !slot->piece) {
            slot->SetPiece(carried);
            return;
        }
    }
}

bool DragDrop2D::IsIslek() const {
    GameObject& self = gameObject();
    const auto* ph = self.GetComponent<PieceHandler>();
    if (ph->isOkey) return true;
    // The answer depends on the table only, so any seat's test will do.
    const Bot* bot = Engine::Current().scene().FindByType<Bot>();
    return bot && bot->IsIslek(MakeTile(&self, ph->color, ph->number));
}

// Returns whether the piece now lies on the spot; false when the drop finished the hand.
bool DragDrop2D::Discard(GameObject& spot) {
    GameObject& self = gameObject();
    Player* player = HumanSeat();
    if (player->playerTiles.size() == 1) {
        Finish();
        return false;
    }
    auto& scores = dontDestroy->playerScores;
    if (IsIslek()) scores[0] += 500 * scoreMultiplier;

    const auto* ph = self.GetComponent<PieceHandler>();
    auto* pass = spot.GetComponent<PassDestination>();
    pass->tileCount += 1;
    pass->lastTile = MakeTile(&self, ph->color, ph->number);
    transform().position = spot.transform.position + Vector3{0, 0, 2 - 0.001f * static_cast<float>(pass->tileCount)};

    // Keeping the left discard taken before opening is fined; so is throwing that very tile,
    // whose record is still among the held tiles here.
    if (player->tookFromSide && player->tookedTile) {
        Log::Info("checking tookedTiles");
        for (const TileRef& tile : player->playerTiles) {
            Log::Info(tile->Obj->name + " " + player->tookedTile->name);
            if (tile->Obj == player->tookedTile) {
                Log::Info("Fine");
                scores[0] += 500 * scoreMultiplier;
            }
        }
    }
    player->tookFromSide = false;
    player->tookedTile = nullptr;

    auto& held = player->playerTiles;
    if (auto it = std::find_if(held.begin(), held.end(), [&](const TileRef& t) { return t->Obj == &self; });
        it != held.end())
        held.erase(it);
    // After the removal, so that a hand ended by this turn change is scored without the discard.
    Engine::Current().scene().FindByType<TurnSystem>()->NextTurn();
    return true;
}

void DragDrop2D::Finish() {
    Player* player = HumanSeat();
    int endType = 0;
    if (player->playerTiles.front()->Obj->GetComponent<PieceHandler>()->isOkey) endType = 2;
    else if (player->openedDouble) endType = 1;
    Engine::Current().scene().FindByType<TurnSystem>()->EndGame(0, endType);
}
