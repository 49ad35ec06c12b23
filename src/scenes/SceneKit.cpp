/*
 * Builds ready-configured objects for the scene builders. Each function creates a named object at
 * a position through Place, attaches and sets up its components, and returns a reference so that
 * the caller can adjust it further. Buttons and panels are given a collider here; labels and boxes
 * are not.
 */
#include "scenes/SceneKit.hpp"
#include "platform/BoxCollider2D.hpp"
#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/Label.hpp"
#include "platform/Panel.hpp"
#include "platform/SpriteRenderer.hpp"
#include "table/CameraAspectRatio.hpp"

namespace scenekit {

GameObject& AddCamera(Scene& scene) {
    // At z -10 the camera looks from the negative side, so among objects near z 0 the one with the
    // smaller z is nearer to it.
    GameObject& cam = Place(scene, "Main Camera", {0, 0, -10});
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>();
    // Needs the Camera on this same object: its Fit looks the camera up there and changes nothing
    // when it finds none.
    cam.AddComponent<CameraAspectRatio>();
    return cam;
}

GameObject& AddLabel(Scene& scene, const std::string& name, Vector3 position, const std::string& text,
                     float fontSize, Color color) {
    GameObject& o = Place(scene, name, position);
    Label& label = o.AddComponent<Label>(text, fontSize);
    label.color = color;
    return o;
}

GameObject& AddButton(Scene& scene, const std::string& name, Vector3 position, const std::string& caption,
                      Vector2 size) {
    GameObject& o = Place(scene, name, position);
    Button& b = o.AddComponent<Button>();
    b.caption = caption;
    b.size = size;
    o.AddComponent<BoxCollider2D>(size);
    return o;
}

GameObject& AddPanel(Scene& scene, const std::string& name, Vector3 position, Vector2 size) {
    GameObject& o = Place(scene, name, position);
    o.AddComponent<Panel>().size = size;
    o.AddComponent<BoxCollider2D>(size);
    return o;
}

GameObject& AddBox(Scene& scene, const std::string& name, Vector3 position, Vector2 size, Color color) {
    GameObject& o = Place(scene, name, position);
    auto& sprite = o.AddComponent<SpriteRenderer>();
    sprite.sprite = Sprite{name, Sprite::Kind::Box};
    sprite.size = size;
    sprite.color = color;
    return o;
}

}  // namespace scenekit
