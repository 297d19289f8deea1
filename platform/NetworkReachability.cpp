/*
 * Answers from a forced value if there is one, else from an interface check whose result is kept
 * for a second.
 */
#include "platform/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <chrono>

namespace {
bool AnyInterfaceUp() {
    ifaddrs* list = nullptr;
    // A failed query counts as no network; there is then no list to free.
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        // IFF_UP alone is only the administrative setting; IFF_RUNNING asks for a working link as
        // well.
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}
}  // namespace

Reachability NetworkReachability::Current() const {
    bool reachable = false;
    // The kept result is not touched here, so lifting the force may bring it back until its second
    // is over.
    if (forced_) {
        reachable = *forced_;
    } else {
        constexpr int64_t kRecheckNs = 1'000'000'000;
        const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count() |
                            1;  // never 0, which means never looked
        const int64_t at = lookedAt_.load(std::memory_order_relaxed);
        if (at == 0 || now - at >= kRecheckNs) {
            up_.store(AnyInterfaceUp(), std::memory_order_relaxed);
            lookedAt_.store(now, std::memory_order_relaxed);
        }
        reachable = up_.load(std::memory_order_relaxed);
    }
    return reachable ? Reachability::ViaLocalAreaNetwork : Reachability::NotReachable;
}
