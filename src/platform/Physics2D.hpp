#pragma once
#include <string>
#include <vector>
#include "platform/Math.hpp"

class BoxCollider2D;
class GameObject;

struct Hit2D {
    BoxCollider2D* collider = nullptr;
    GameObject* object = nullptr;
    std::string tag;
};

class Physics2D {
public:
    // The enabled collider of an active object under the point that lies nearest the viewer
    // (smallest z); ties go to the object created first.
    static BoxCollider2D* OverlapPoint(Vector2 point);
    // Every such collider under the point, nearest the viewer first.
    static std::vector<Hit2D> OverlapPointAll(Vector2 point);
};
