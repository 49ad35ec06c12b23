#pragma once
#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Sprite.hpp"

class SpriteRenderer final : public CopyableComponent<SpriteRenderer> {
public:
    Sprite sprite;
    Vector2 size{1, 1};  // world units before the object's scale
    Color color = Color::White();
};
