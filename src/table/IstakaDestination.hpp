#pragma once
#include "platform/Component.hpp"

class GameObject;

// One slot of the human's rack.
class IstakaDestination final : public Component {
public:
    GameObject* piece = nullptr;
    // Puts a piece just in front of the slot and makes the slot its home; none empties the slot.
    void SetPiece(GameObject* _piece);
    // Empties the slot; the piece stays where it lies.
    void RemovePiece() { piece = nullptr; }
};
