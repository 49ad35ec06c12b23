/*
 * Holds a number that SetValue keeps between minValue and maxValue: with the defaults, 1.4 is
 * stored as 1.
 */
#pragma once
#include "platform/Component.hpp"
#include "platform/Math.hpp"

class Slider final : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    Vector2 size{2, 0.2f};
    Color fill{0.95f, 0.75f, 0.2f, 1};
    float value() const { return value_; }
    void SetValue(float v) { value_ = v < minValue ? minValue : (v > maxValue ? maxValue : v); }
private:
    float value_ = 0;
};
