#pragma once
#include <string>
#include "platform/Component.hpp"
#include "platform/Math.hpp"

class BoxCollider2D;
class DontDestroy;
class GameManager;
class GameObject;
class IstakaDestination;

// On every piece: the human's handling of it by touch or mouse. Picking a piece up is also how
// the human draws from the middle pile or takes the left discard; the colliders nearest the
// viewer decide what can be reached, not a turn check.
class DragDrop2D final : public CopyableComponent<DragDrop2D> {
public:
    Vector3 offset;
    BoxCollider2D* collider2D = nullptr;
    std::string istakaDestinationTag;
    std::string passDestinationTag;
    std::string midDestinationTag;
    GameManager* gameManager = nullptr;
    DontDestroy* dontDestroy = nullptr;
    float scoreMultiplier = 0.5f;
    IstakaDestination* tempDest = nullptr;
    IstakaDestination* tempDest2 = nullptr;

    void OnStart() override;
    void OnFrame() override;
    bool dragging() const { return isDragging; }
    // Lets go of the piece without a drop: whatever put it somewhere has the last word.
    void EndDrag() { isDragging = false; }
    // Ends the human's chance to draw: both covers close and the left discard is dead.
    static void CloseDraw(GameManager& gameManager);

private:
    [[gnu::noinline]] void FollowPointer();
    bool PointerHitsThis(Vector3 worldPoint) const;
    bool MayBePickedUp() const;
    void HandleTouch(Vector3 position);
    void HandleDrag(Vector3 position);
    void OnTouchDown();
    void OnTouchDrag(Vector3 touchPosition);
    void OnTouchUp();
    Vector3 MouseWorldPosition() const;
    void ShiftAndPlace(GameObject& startDestination);
    bool IsIslek() const;
    bool Discard(GameObject& spot);
    void Finish();
    IstakaDestination* FirstEmptySlot() const;

    bool isDragging = false;
    Vector3 pressPoint;  // the pressing pointer's world point, which the offset is measured from
};
