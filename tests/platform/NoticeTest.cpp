/*
 * Checks that Notice calls its handlers in the order they subscribed and that a handler stays
 * registered through its Subscription: destroying, overwriting or cancelling that object ends the
 * calls, and moving it carries the registration along.
 */
#include "platform/Notice.hpp"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(NoticeTest, HandlersRunInTheOrderTheyCameAndLeaveWithTheirSubscription) {
    Notice<int> notice;
    std::vector<std::string> heard;
    Subscription a = notice.Subscribe([&](int v) { heard.push_back("a" + std::to_string(v)); });
    auto b = std::make_unique<Subscription>(notice.Subscribe([&](int v) { heard.push_back("b" + std::to_string(v)); }));
    notice.Fire(1);
    b.reset();
    notice.Fire(2);
    // The registration moves with the object, so "a3" is still heard; assigning an empty
    // Subscription afterwards drops it and Fire(4) reaches nobody.
    Subscription moved = std::move(a);
    notice.Fire(3);
    moved = Subscription();
    notice.Fire(4);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a2", "a3"}));
    EXPECT_EQ(notice.subscriberCount(), 0u);
}

TEST(NoticeTest, AHandlerThatLeavesDuringAFireIsNotCalledAndASubscriptionMayOutliveItsNotice) {
    auto notice = std::make_unique<Notice<>>();
    std::vector<std::string> heard;
    Subscription second;
    Subscription first = notice->Subscribe([&] {
        heard.push_back("first");
        second.Cancel();
    });
    second = notice->Subscribe([&] { heard.push_back("second"); });
    Subscription joining;
    Subscription third = notice->Subscribe([&] {
        heard.push_back("third");
        // A handler added during a fire waits for the next one, so "joined" is not heard.
        joining = notice->Subscribe([&] { heard.push_back("joined"); });
    });
    notice->Fire();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));
    notice.reset();
    first.Cancel();  // the notice is gone: nothing to do, nothing to break
}

}  // namespace
