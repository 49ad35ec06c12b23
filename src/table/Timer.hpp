#pragma once
#include "platform/Component.hpp"

class Slider;

// Shows the seconds since the scene loaded on a slider.
class Timer final : public Component {
public:
    Slider* slider = nullptr;
    void OnFrame() override;
};
