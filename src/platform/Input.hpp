#pragma once
#include <string>
#include <vector>
#include "platform/Math.hpp"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    Vector2 position;  // screen pixels, origin at the bottom left
    TouchPhase phase = TouchPhase::Began;
};

// What the backend saw this frame. Positions are screen pixels with the origin at the bottom left.
struct InputSnapshot {
    std::vector<Touch> touches;
    bool mouseDown = false;   // button 0 went down this frame
    bool mouseHeld = false;   // button 0 is down
    bool mouseUp = false;     // button 0 went up this frame
    Vector2 mousePosition;
    std::string keysDown;     // lower-case letters pressed this frame
};

class Input {
public:
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    static bool GetKeyDown(char key);
};
