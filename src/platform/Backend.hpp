#pragma once
#include <optional>
#include <string>
#include "platform/Input.hpp"
#include "platform/Math.hpp"

class AdOverlay;
class Scene;

// What the engine needs of the machine it runs on: a clock, input, a screen and drawing.
class Backend {
public:
    virtual ~Backend() = default;
    // Pumps the platform's events, fills this frame's input and returns the real seconds
    // since the previous frame.
    virtual double BeginFrame(InputSnapshot& input) = 0;
    virtual void Draw(const Scene& /*scene*/) {}
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    virtual void LabelChanged(const std::string& /*objectName*/, const std::string& /*text*/) {}
    virtual void DrawRay(Vector3 /*origin*/, Vector3 /*direction*/, float /*seconds*/) {}
    // The user asked to close the application.
    virtual bool QuitRequested() const { return false; }
    // A change of the application's pause state (true when it goes to the background), once.
    virtual std::optional<bool> TakePauseChange() { return std::nullopt; }
    // Where interstitial ads are drawn; none without a window.
    virtual AdOverlay* adOverlay() { return nullptr; }
};
