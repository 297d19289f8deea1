/*
 * Checks the dispatcher's queue: actions are posted, from other threads or from a running action,
 * and run when Drain is called. Each test lets the actions append to vectors, then compares those
 * with the counts that Drain and Pending return. Together they pin down the order of actions,
 * where one drain ends and the next begins, and what a throwing action does to those behind it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/Dispatcher.h"
#include "platform/Log.h"

namespace {

TEST(Dispatcher, ActionsFromManyThreadsRunOnceInPerThreadOrder) {
    constexpr int kThreads = 8, kPosts = 10000;
    Dispatcher dispatcher;
    std::vector<std::vector<int>> ran(kThreads);  // touched only by the draining thread

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // t and i are captured by value because the action may run after the loop has moved
            // on, or after the posting thread has ended.
            for (int i = 0; i < kPosts; ++i) dispatcher.Post([&, t, i] { ran[t].push_back(i); });
        });
    // Drain while the posters are still running, as the frame loop would.
    size_t total = 0;
    while (total < size_t{kThreads} * kPosts) total += dispatcher.Drain();
    for (auto& th : threads) th.join();

    // The loop ends only once 8 * 10,000 = 80,000 actions are counted, so the exact total and the
    // empty drain after it show that no extra ones ran.
    EXPECT_EQ(total, size_t{kThreads} * kPosts);
    EXPECT_EQ(dispatcher.Drain(), 0u);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(ran[t].size(), size_t{kPosts}) << "thread " << t;
        for (int i = 0; i < kPosts; ++i) ASSERT_EQ(ran[t][i], i) << "thread " << t;
    }
}

TEST(Dispatcher, ActionPostedWhileDrainingRunsOnTheNextDrain) {
    Dispatcher dispatcher;
    std::vector<int> order;
    dispatcher.Post([&] {
        order.push_back(1);
        dispatcher.Post([&] { order.push_back(3); });
    });
    dispatcher.Post([&] { order.push_back(2); });
    EXPECT_EQ(dispatcher.Pending(), 2u);

    // A drain takes only what was queued when it began, so an action that posts another cannot
    // prolong it; 3 waits although it was posted before 2 ran.
    EXPECT_EQ(dispatcher.Drain(), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(dispatcher.Pending(), 1u);
    EXPECT_EQ(dispatcher.Drain(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(dispatcher.Pending(), 0u);
}

TEST(Dispatcher, ThrowingActionIsLoggedAndTheDrainGoesOn) {
    Dispatcher dispatcher;
    std::vector<int> order;
    dispatcher.Post([&] { order.push_back(1); });
    dispatcher.Post([] { throw std::runtime_error("ad callback broke"); });
    dispatcher.Post([] { throw 42; });
    dispatcher.Post([&] { order.push_back(4); });
    dispatcher.Post(nullptr);  // ignored

    const size_t logMark = Log::MemorySize();
    // Both throwing actions count as run, while the null one was never queued: 4 of 5 posts.
    EXPECT_EQ(dispatcher.Drain(), 4u);
    EXPECT_EQ(order, (std::vector<int>{1, 4}));
    const auto lines = Log::MemorySince(logMark);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_EQ(lines[0].text, "[Exception]ad callback broke");
    // A thrown int has no what() text, so only the prefix is checked.
    EXPECT_EQ(lines[1].text.rfind("[Exception]", 0), 0u);
}

}  // namespace
