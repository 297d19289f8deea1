#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// A thread of a simulated SDK on which it raises the events that the real SDK raises off the
// main thread. Post returns at once, as a real SDK's call does; the task reaches the app only
// through what it hands to the main-thread dispatcher. Nothing here orders the worker's
// memory before the main thread's (the hand-over runs main to worker only, the counters are
// relaxed), so ThreadSanitizer sees the app's own hand-off and nothing else.
class WorkerThread {
  public:
    WorkerThread();
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Hands `task` to the worker and returns. On the worker itself (a task raising a nested
    // event) it runs in place.
    void Post(std::function<void()> task);
    // Returns once every task posted so far has run, so that what they posted to the
    // dispatcher is there for the frame's drain on every run alike (headless runs repeat).
    void Settle() const;
    bool OnWorker() const { return std::this_thread::get_id() == thread_.get_id(); }

  private:
    void Wake();
    void Idle(uint32_t seen);

    struct Node {
        std::function<void()> task;
        Node* next = nullptr;
    };
    void Loop();

    std::atomic<Node*> head_{nullptr};
    std::atomic<uint64_t> posted_{0}, finished_{0};
    std::atomic<bool> stopping_{false};
    // Bumped after every post (and at the end): an idle worker sleeps until it changes.
    std::atomic<uint32_t> wakes_{0};
    std::thread thread_;
};
