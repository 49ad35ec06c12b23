/*
 * Builds and applies rotations as quaternions, and measures how well two colours can be told
 * apart. Euler multiplies three single-axis rotations, and ContrastRatio compares two results of
 * RelativeLuminance.
 */
#include "platform/Math.hpp"
#include <utility>

namespace {
Quaternion AxisAngle(float ax, float ay, float az, float deg) {
    // Half the angle in radians, hence 360 and not 180: 90 degrees gives about 0.785.
    float half = deg * 3.14159265358979f / 360.0f;
    float s = std::sin(half);
    return {ax * s, ay * s, az * s, std::cos(half)};
}
}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts on a vector first, so the order of the factors matters.
    return AxisAngle(0, 1, 0, yDeg) * AxisAngle(1, 0, 0, xDeg) * AxisAngle(0, 0, 1, zDeg);
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w,
            w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q{x, y, z};
    auto cross = [](Vector3 a, Vector3 b) {
        return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    Vector3 t = cross(q, v) * 2.0f;
    return v + t * w + cross(q, t);
}

float RelativeLuminance(Color c) {
    auto linear = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float ContrastRatio(Color a, Color b) {
    float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The lighter colour goes on top, so the argument order is irrelevant and black with white
    // gives 1.05 / 0.05 = 21.
    if (la < lb) std::swap(la, lb);
    return (la + 0.05f) / (lb + 0.05f);
}
