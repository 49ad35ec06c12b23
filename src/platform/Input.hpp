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

// The running engine's snapshot, read inline: every piece polls it every frame.
class Input {
public:
    static int touchCount() { return static_cast<int>(current_->touches.size()); }
    static Touch GetTouch(int index) {
        const auto& t = current_->touches;
        return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
    }
    static bool GetMouseButtonDown(int button) { return button == 0 && current_->mouseDown; }
    static bool GetMouseButton(int button) { return button == 0 && current_->mouseHeld; }
    static bool GetMouseButtonUp(int button) { return button == 0 && current_->mouseUp; }
    static Vector2 mousePosition() { return current_->mousePosition; }
    static bool GetKeyDown(char key) { return current_->keysDown.find(key) != std::string::npos; }

private:
    friend class Engine;
    static inline const InputSnapshot none_{};
    static inline const InputSnapshot* current_ = &none_;
};
