/*
 * Keeps the camera's viewport at targetAspect by centring a reduced rect in the window. OnStart
 * fits once, and OnFrame refits only when the screen size differs from the one the last Fit
 * stored.
 */
#include "table/CameraAspectRatio.hpp"
#include "platform/Camera.hpp"
#include "platform/GameObject.hpp"

void CameraAspectRatio::OnStart() { Fit(); }

void CameraAspectRatio::OnFrame() {
    if (Screen::width() != fittedWidth_ || Screen::height() != fittedHeight_) Fit();
}

void CameraAspectRatio::Fit() {
    fittedWidth_ = Screen::width();
    fittedHeight_ = Screen::height();
    Camera* camera = gameObject().GetComponent<Camera>();
    if (!camera || fittedHeight_ <= 0 || targetAspect <= 0) return;
    float windowAspect = static_cast<float>(fittedWidth_) / static_cast<float>(fittedHeight_);
    // A 1600x900 window against 20:9 gives s = 0.8, so the view takes 0.8 of the height with bars
    // of 0.1 above and below.
    float s = windowAspect / targetAspect;
    if (s < 1.0f) {
        // Too tall: bars above and below.
        camera->rect = {0, (1.0f - s) / 2.0f, 1, s};
    } else {
        // Too wide (or exact): bars left and right.
        float w = 1.0f / s;
        camera->rect = {(1.0f - w) / 2.0f, 0, w, 1};
    }
}
