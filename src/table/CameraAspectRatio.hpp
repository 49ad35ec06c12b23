#pragma once
#include "platform/Component.hpp"

// Letterboxes the camera on its object to a fixed aspect ratio, once at start-up.
class CameraAspectRatio final : public Component {
public:
    CameraAspectRatio() : targetAspect(20.0f / 9.0f) {}
    float targetAspect;
    void OnStart() override;
};
