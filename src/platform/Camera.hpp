#pragma once
#include "platform/Component.hpp"
#include "platform/Math.hpp"

// Orthographic camera looking along +z. Its viewport is a rectangle of screen fractions.
class Camera final : public Component {
public:
    float orthographicSize = 5;  // half the visible height, in world units
    float nearClipPlane = 0.3f;
    Rect rect{0, 0, 1, 1};
    Color background{0.05f, 0.35f, 0.18f, 1};

    float aspect() const;  // width over height of the viewport in pixels
    // x, y in screen pixels (origin bottom left); z the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The viewport in pixels.
    Rect pixelRect() const;

    static Camera* main();  // the camera tagged "MainCamera", else the first camera
};

class Screen {
public:
    static int width();
    static int height();
};
