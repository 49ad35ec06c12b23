#pragma once
#include "platform/Component.hpp"

// Letterboxes the camera on its object to a fixed aspect ratio: at start-up, and again whenever
// the screen changes size, so that a resized window shows what a start at that size would.
class CameraAspectRatio final : public Component {
public:
    CameraAspectRatio() : targetAspect(20.0f / 9.0f) {}
    float targetAspect;
    void OnStart() override;
    void OnFrame() override;

private:
    void Fit();
    int fittedWidth_ = 0, fittedHeight_ = 0;
};
