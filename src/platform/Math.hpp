#pragma once
#include <cmath>

struct Vector2 {
    float x = 0, y = 0;
    Vector2() = default;
    Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    bool operator==(const Vector2&) const = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    bool operator==(const Vector3&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    // Moves current toward target by at most maxStep, never past it.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxStep) {
        Vector3 d = target - current;
        float len = d.Magnitude();
        if (len <= maxStep || len == 0.0f) return target;
        return current + d / len * maxStep;
    }
};

inline Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    static Quaternion Identity() { return {}; }
    // Degrees, applied in the order z, x, y (roll, then pitch, then yaw).
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(Vector3 v) const;
    bool operator==(const Quaternion&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color Red() { return {1, 0, 0, 1}; }
    static Color Green() { return {0, 1, 0, 1}; }
    static Color White() { return {1, 1, 1, 1}; }
    static Color Black() { return {0, 0, 0, 1}; }
};

// Relative luminance of an sRGB colour, 0 for black to 1 for white (alpha is ignored).
float RelativeLuminance(Color c);
// How far apart two colours read, from 1 (the same) to 21 (black on white); text wants 4.5 or more.
float ContrastRatio(Color a, Color b);

// A rectangle of fractions or units; origin at the bottom left.
struct Rect {
    float x = 0, y = 0, width = 1, height = 1;
    bool operator==(const Rect&) const = default;
};
