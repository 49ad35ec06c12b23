/*
 * Converts between screen pixels and world units for an orthographic camera, with both directions
 * going through the same viewport rectangle and aspect, and finds the main camera and the screen
 * size through the running engine.
 */
#include "platform/Camera.hpp"
#include "platform/Engine.hpp"

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    Rect p = pixelRect();
    return p.height > 0 ? p.width / p.height : 1.0f;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    Rect p = pixelRect();
    // A viewport without width or height maps to its centre instead of dividing by zero.
    float vx = p.width > 0 ? (s.x - p.x) / p.width : 0.5f;
    float vy = p.height > 0 ? (s.y - p.y) / p.height : 0.5f;
    const Vector3& c = transform().position;
    // With orthographicSize 5 and aspect 2, the left edge has vx 0 and lies 10 units left of the
    // camera.
    return {c.x + (vx * 2 - 1) * orthographicSize * aspect(), c.y + (vy * 2 - 1) * orthographicSize, c.z + s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 w) const {
    Rect p = pixelRect();
    const Vector3& c = transform().position;
    float vx = ((w.x - c.x) / (orthographicSize * aspect()) + 1) / 2;
    float vy = ((w.y - c.y) / orthographicSize + 1) / 2;
    return {p.x + vx * p.width, p.y + vy * p.height, w.z - c.z};
}

Camera* Camera::main() {
    auto& scene = Engine::Current().scene();
    // Every piece asks on every frame with input: the remembered first camera answers at once.
    Camera* first = scene.FindByType<Camera>();
    if (first && first->gameObject().tag == "MainCamera") return first;
    // A tagged object without a Camera falls through to the first camera, or null.
    if (auto* tagged = scene.FindWithTag("MainCamera"))
        if (auto* cam = tagged->GetComponent<Camera>()) return cam;
    return scene.FindByType<Camera>();
}

int Screen::width() { return Engine::Current().backend().ScreenWidth(); }
int Screen::height() { return Engine::Current().backend().ScreenHeight(); }
