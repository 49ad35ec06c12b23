/*
 * Feeds the engine one queued input snapshot and a fixed time step per frame, and forwards label
 * changes to an optional sink.
 */
#include "platform/headless/HeadlessBackend.hpp"
#include "platform/OutputStream.hpp"

double HeadlessBackend::BeginFrame(InputSnapshot& input) {
    if (queued_.empty()) {
        input = InputSnapshot{};
    } else {
        input = std::move(queued_.front());
        queued_.pop_front();
    }
    return frameSeconds_;
}

void HeadlessBackend::LabelChanged(const std::string& objectName, const std::string& text) {
    if (labelSink_) labelSink_(objectName, text);
}

std::optional<bool> HeadlessBackend::TakePauseChange() {
    auto change = pauseChange_;
    // Reading consumes the change, so one QueuePause is reported once.
    pauseChange_.reset();
    return change;
}

void HeadlessBackend::PrintLabelsTo(OutputStream& stream) {
    // The sink keeps a reference, so the stream must outlive it.
    labelSink_ = [&stream](const std::string& name, const std::string& text) { stream.WriteLine({name, ": ", text}); };
}
