#include "platform/services/local/WorkerThread.h"

#include <chrono>
#include <exception>

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>
#endif

#include "platform/Log.h"

WorkerThread::WorkerThread() : thread_([this] { Loop(); }) {}

WorkerThread::~WorkerThread() {
    stopping_.store(true, std::memory_order_release);
    Wake();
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
    Wake();
}

void WorkerThread::Wake() {
    // Release: a worker that sees the new count also sees the node pushed before it.
    wakes_.fetch_add(1, std::memory_order_release);
#if defined(__linux__)
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&wakes_), FUTEX_WAKE_PRIVATE, 1, nullptr,
            nullptr, 0);
#endif
}

void WorkerThread::Idle(uint32_t seen) {
#if defined(__linux__)
    // Asleep in the kernel until a post bumps the count (it returns at once if one already
    // did); a futex is no lock, so nothing the worker did is ordered before the main thread.
    // The timeout only bounds a wait on a platform quirk.
    const timespec limit{0, 100'000'000};
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&wakes_), FUTEX_WAIT_PRIVATE, seen, &limit,
            nullptr, 0);
#else
    (void)seen;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
#endif
}

void WorkerThread::Settle() const {
    while (finished_.load(std::memory_order_relaxed) < posted_.load(std::memory_order_relaxed))
        std::this_thread::yield();
}

void WorkerThread::Loop() {
    // The worker never waits on a lock the main thread also takes: such a lock would order
    // everything the worker did before the main thread's next post. A burst of posts finds it
    // still awake; otherwise it sleeps. The awake spell is short: at start-up a handful of
    // these workers yielding for long took the cores the first frame needs.
    auto idleSince = std::chrono::steady_clock::now();
    for (;;) {
        const uint32_t seen = wakes_.load(std::memory_order_acquire);
        Node* list = head_.exchange(nullptr, std::memory_order_acquire);
        if (!list) {
            if (stopping_.load(std::memory_order_acquire)) return;
            const bool longIdle =
                std::chrono::steady_clock::now() - idleSince > std::chrono::microseconds(200);
            if (longIdle)
                Idle(seen);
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
