#pragma once
#include "platform/Math.hpp"

// Position, rotation and scale of a scene object, all in world space.
class Transform {
public:
    Vector3 position;
    Quaternion rotation;
    Vector3 localScale{1, 1, 1};

    Vector3 right() const { return rotation * Vector3{1, 0, 0}; }
    Vector3 up() const { return rotation * Vector3{0, 1, 0}; }
    Vector3 forward() const { return rotation * Vector3{0, 0, 1}; }
    void SetEulerAngles(float x, float y, float z) { rotation = Quaternion::Euler(x, y, z); }
};
