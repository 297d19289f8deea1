#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalAreaNetwork };

// Whether the device can reach a network. On desktop any non-loopback interface that is up
// counts as a local-area network; the interfaces are looked at once a second at most (asking
// the kernel costs a netlink round trip, and screens ask every frame). Flows can force the
// answer either way.
class NetworkReachability {
  public:
    Reachability Current() const;
    // false: NotReachable, true: ViaLocalAreaNetwork, nullopt: the real state again.
    void Force(std::optional<bool> reachable) { forced_ = reachable; }
    std::optional<bool> Forced() const { return forced_; }

  private:
    std::optional<bool> forced_;
    // When the interfaces were last looked at (steady-clock nanoseconds, 0 never) and what they
    // said. Relaxed: two threads asking at once both look, and either answer is current.
    mutable std::atomic<int64_t> lookedAt_{0};
    mutable std::atomic<bool> up_{false};
};
