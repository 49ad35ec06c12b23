#pragma once
#include <coroutine>

// A timed sequence: a coroutine that a component starts with StartSequence and that
// pauses with co_await WaitSeconds / WaitRealSeconds / WaitEndOfFrame.
class Sequence {
public:
    enum class WaitKind { None, ScaledTime, RealTime, EndOfFrame };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        Sequence get_return_object() { return Sequence{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    Sequence& operator=(Sequence&&) = delete;
    ~Sequence() { if (handle_) handle_.destroy(); }

    // Hands the coroutine over to the scheduler.
    Handle Release() { Handle h = handle_; handle_ = nullptr; return h; }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    Handle handle_;
};

struct SequenceWait {
    Sequence::WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits this many seconds of game time (scaled by the time scale).
inline SequenceWait WaitSeconds(double s) { return {Sequence::WaitKind::ScaledTime, s}; }
// Waits this many seconds of real time, whatever the time scale.
inline SequenceWait WaitRealSeconds(double s) { return {Sequence::WaitKind::RealTime, s}; }
// Waits for the end of the current frame; begun at the end of a frame, for the end of the next one.
inline SequenceWait WaitEndOfFrame() { return {Sequence::WaitKind::EndOfFrame, 0}; }
