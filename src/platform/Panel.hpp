#pragma once
#include <string>
#include "platform/Component.hpp"
#include "platform/Math.hpp"

// A plain rectangle behind widgets; shown and hidden with its object's active flag.
class Panel final : public Component {
public:
    Vector2 size{4, 2};
    Color color{0.1f, 0.1f, 0.1f, 0.9f};
};
