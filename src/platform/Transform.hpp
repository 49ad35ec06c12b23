#pragma once
#include "platform/Math.hpp"

class GameObject;

// Position, rotation and scale of a scene object, all in world space.
class Transform {
public:
    Transform() = default;
    explicit Transform(GameObject* owner) : owner_(owner) {}
    // A copy takes the place and turn, never the object it belongs to.
    Transform(const Transform& o) : position(o.position), rotation(o.rotation), localScale(o.localScale) {}
    Transform& operator=(const Transform& o) {
        position = o.position;
        rotation = o.rotation;
        localScale = o.localScale;
        return *this;
    }

    Vector3 position;
    Quaternion rotation;
    Vector3 localScale{1, 1, 1};

    Vector3 right() const { return rotation * Vector3{1, 0, 0}; }
    Vector3 up() const { return rotation * Vector3{0, 1, 0}; }
    Vector3 forward() const { return rotation * Vector3{0, 0, 1}; }
    void SetEulerAngles(float x, float y, float z) { rotation = Quaternion::Euler(x, y, z); }
    // The object this transform belongs to; none for a free-standing transform.
    GameObject* gameObject() const { return owner_; }

private:
    GameObject* owner_ = nullptr;
};
