#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Keeps one handler subscribed to a notice for as long as it lives; a component that holds its
// subscriptions cannot be called after it is gone, whoever outlives whom.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Cancel();
            cancel_ = std::exchange(o.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Cancel(); }

    void Cancel() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }

private:
    std::function<void()> cancel_;
};

// Something a service announces, with the data it carries, to every handler subscribed to it.
template <class... Args>
class Notice {
public:
    [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> handler) {
        std::uint64_t id = ++state_->lastId;
        state_->handlers.emplace_back(id, std::move(handler));
        std::weak_ptr<State> state = state_;
        return Subscription([state, id] {
            if (auto s = state.lock())
                std::erase_if(s->handlers, [id](const auto& entry) { return entry.first == id; });
        });
    }

    // Calls the handlers subscribed when it begins, in the order they came, skipping any that
    // leave while it runs.
    void Fire(Args... args) const {
        std::vector<std::uint64_t> ids;
        ids.reserve(state_->handlers.size());
        for (const auto& entry : state_->handlers) ids.push_back(entry.first);
        for (std::uint64_t id : ids) {
            auto it = std::find_if(state_->handlers.begin(), state_->handlers.end(),
                                   [id](const auto& entry) { return entry.first == id; });
            if (it == state_->handlers.end()) continue;
            auto handler = it->second;  // the call may unsubscribe it
            handler(args...);
        }
    }

    std::size_t subscriberCount() const { return state_->handlers.size(); }

private:
    struct State {
        std::uint64_t lastId = 0;
        std::vector<std::pair<std::uint64_t, std::function<void(Args...)>>> handlers;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
