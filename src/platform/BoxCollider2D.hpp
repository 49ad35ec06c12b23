#pragma once
#include "platform/Component.hpp"
#include "platform/Math.hpp"

// An axis box in the object's own plane, turned with the object's rotation about z.
class BoxCollider2D final : public CopyableComponent<BoxCollider2D> {
public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vector2 size_) : size(size_) {}
    Vector2 size{1, 1};
    Vector2 offset;
    bool enabled = true;
    bool OverlapPoint(Vector2 worldPoint) const;
};
