#pragma once
#include <functional>
#include <string>
#include "platform/Component.hpp"
#include "platform/Math.hpp"

// A press that begins and ends inside the button runs its action once, at the release.
class Button final : public Component {
public:
    std::string caption;
    Vector2 size{1.6f, 0.6f};
    Color color{0.9f, 0.9f, 0.85f, 1};
    bool interactable = true;
    std::function<void()> onClick;
    bool Contains(Vector2 worldPoint) const;
    bool pressed = false;  // a press began inside and has not been released yet
};
