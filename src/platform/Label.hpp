#pragma once
#include <string>
#include "platform/Component.hpp"
#include "platform/Math.hpp"

// A text label in world space, centred on its object.
class Label final : public Component {
public:
    Label() = default;
    explicit Label(std::string initial, float fontSize_ = 0.4f) : fontSize(fontSize_), text_(std::move(initial)) {}
    float fontSize = 0.4f;  // world units
    Color color = Color::White();
    enum class Align { Left, Center, Right } align = Align::Center;

    const std::string& text() const { return text_; }
    // Tells the backend when the text really changes (headless prints it).
    void SetText(const std::string& text);
private:
    std::string text_;
};
