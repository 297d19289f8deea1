#include "platform/services/local/WorkerThread.h"

#include <chrono>
#include <exception>

#include "platform/Log.h"

WorkerThread::WorkerThread() : thread_([this] { Loop(); }) {}

WorkerThread::~WorkerThread() {
    stopping_.store(true, std::memory_order_release);
    if (thread_.joinable()) thread_.join();
    // Posted after the worker's last look: dropped unrun.
    for (Node* n = head_.exchange(nullptr, std::memory_order_acquire); n;) {
        Node* next = n->next;
        delete n;
        n = next;
    }
}

void WorkerThread::Post(std::function<void()> task) {
    if (!task) return;
    if (OnWorker()) {
        task();
        return;
    }
    Node* node = new Node{std::move(task), head_.load(std::memory_order_relaxed)};
    posted_.fetch_add(1, std::memory_order_relaxed);
    while (!head_.compare_exchange_weak(node->next, node, std::memory_order_release,
                                        std::memory_order_relaxed)) {
    }
}

void WorkerThread::Settle() const {
    while (finished_.load(std::memory_order_relaxed) < posted_.load(std::memory_order_relaxed))
        std::this_thread::yield();
}

void WorkerThread::Loop() {
    // The worker polls rather than waits on a lock the main thread also takes: such a lock
    // would order everything the worker did before the main thread's next post.
    auto idleSince = std::chrono::steady_clock::now();
    for (;;) {
        Node* list = head_.exchange(nullptr, std::memory_order_acquire);
        if (!list) {
            if (stopping_.load(std::memory_order_acquire)) return;
            const bool longIdle =
                std::chrono::steady_clock::now() - idleSince > std::chrono::milliseconds(20);
            if (longIdle)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            else
                std::this_thread::yield();
            continue;
        }
        Node* ordered = nullptr;  // the list comes newest first
        while (list) {
            Node* next = list->next;
            list->next = ordered;
            ordered = list;
            list = next;
        }
        while (ordered) {
            Node* next = ordered->next;
            try {
                ordered->task();
            } catch (const std::exception& e) {
                Log::Error(std::string("[Exception]") + e.what());
            } catch (...) {
                Log::Error("[Exception]unknown error on an SDK thread");
            }
            delete ordered;  // captured state dies here, before the task counts as run
            finished_.fetch_add(1, std::memory_order_relaxed);
            ordered = next;
        }
        idleSince = std::chrono::steady_clock::now();
    }
}
