#pragma once
#include <string>
#include "platform/Component.hpp"
#include "platform/Math.hpp"

class BoxCollider2D;
class DontDestroy;
class GameManager;
class GameObject;
class IstakaDestination;

// On every piece: the human's handling of it by touch or mouse.
class DragDrop2D : public CopyableComponent<DragDrop2D> {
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

private:
    bool isDragging = false;
};
