#include "platform/NetworkReachability.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace {
bool AnyInterfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        up = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}
}  // namespace

Reachability NetworkReachability::Current() const {
    const bool reachable = forced_ ? *forced_ : AnyInterfaceUp();
    return reachable ? Reachability::ViaLocalAreaNetwork : Reachability::NotReachable;
}
