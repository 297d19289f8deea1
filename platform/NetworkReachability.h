#pragma once

#include <optional>

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalAreaNetwork };

// Whether the device can reach a network. On desktop any non-loopback interface that is up
// counts as a local-area network. Flows can force the answer either way.
class NetworkReachability {
  public:
    Reachability Current() const;
    // false: NotReachable, true: ViaLocalAreaNetwork, nullopt: the real state again.
    void Force(std::optional<bool> reachable) { forced_ = reachable; }
    std::optional<bool> Forced() const { return forced_; }

  private:
    std::optional<bool> forced_;
};
