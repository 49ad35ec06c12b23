#pragma once
#include <deque>
#include <functional>
#include <string>
#include "platform/Backend.hpp"

class OutputStream;

// No window: a virtual clock that steps a fixed time per frame, and input that tests script.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(double frameSeconds = 1.0 / 30.0, int width = 2400, int height = 1080)
        : frameSeconds_(frameSeconds), width_(width), height_(height) {}

    double BeginFrame(InputSnapshot& input) override;
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }
    void LabelChanged(const std::string& objectName, const std::string& text) override;
    std::optional<bool> TakePauseChange() override;

    void SetScreenSize(int w, int h) { width_ = w; height_ = h; }
    double frameSeconds() const { return frameSeconds_; }
    void SetFrameSeconds(double s) { frameSeconds_ = s; }
    // The snapshot of a coming frame, in order; frames with nothing queued see no input.
    void QueueInput(const InputSnapshot& snapshot) { queued_.push_back(snapshot); }
    void QueuePause(bool paused) { pauseChange_ = paused; }
    // Where label changes go; by default nowhere.
    void SetLabelSink(std::function<void(const std::string&, const std::string&)> sink) { labelSink_ = std::move(sink); }
    // Prints every label change as a line NAME: TEXT on the given stream.
    void PrintLabelsTo(OutputStream& stream);

private:
    double frameSeconds_;
    int width_, height_;
    std::deque<InputSnapshot> queued_;
    std::optional<bool> pauseChange_;
    std::function<void(const std::string&, const std::string&)> labelSink_;
};
