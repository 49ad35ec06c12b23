#pragma once
#include <string>
#include "platform/GameObject.hpp"
#include "platform/Scene.hpp"
#include "platform/Sprite.hpp"

// Small helpers the scene builders share.
namespace scenekit {

inline GameObject& Place(Scene& scene, const std::string& name, Vector3 position) {
    GameObject& o = scene.CreateObject(name);
    o.transform.position = position;
    return o;
}

GameObject& AddCamera(Scene& scene);
GameObject& AddLabel(Scene& scene, const std::string& name, Vector3 position, const std::string& text,
                     float fontSize, Color color = Color::White());
// A button or a panel carries a collider of its own size, so that a press that begins on it is
// its own and never picks up a piece beneath; the collider is gone whenever the widget is hidden.
// Lay widgets nearer the viewer than the pieces they cover, since the nearest collider takes the press.
GameObject& AddButton(Scene& scene, const std::string& name, Vector3 position, const std::string& caption,
                      Vector2 size = {1.6f, 0.6f});
GameObject& AddPanel(Scene& scene, const std::string& name, Vector3 position, Vector2 size);
GameObject& AddBox(Scene& scene, const std::string& name, Vector3 position, Vector2 size, Color color);

}  // namespace scenekit
