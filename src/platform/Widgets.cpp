/*
 * Reports label text changes to the engine's backend and tests whether a point lies on a button.
 */
#include "platform/Button.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Label.hpp"

void Label::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    if (Engine::HasCurrent()) Engine::Current().backend().LabelChanged(gameObject().name, text_);
}

bool Button::Contains(Vector2 p) const {
    const Transform& t = transform();
    // The fabs keeps a mirrored (negative) scale from giving negative half sizes, which no point
    // could satisfy.
    float hx = size.x * std::fabs(t.localScale.x) / 2, hy = size.y * std::fabs(t.localScale.y) / 2;
    return p.x >= t.position.x - hx && p.x <= t.position.x + hx && p.y >= t.position.y - hy &&
           p.y <= t.position.y + hy;
}
