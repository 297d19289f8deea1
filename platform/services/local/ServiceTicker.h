#pragma once

#include <memory>

#include "platform/Component.h"

class ServiceScheduler;

// Ticks the local services' scheduler once a frame and keeps what it is given alive for as
// long as its object lives (the local services live on a persistent object).
class ServiceTicker : public Component {
  public:
    std::shared_ptr<ServiceScheduler> scheduler;
    std::shared_ptr<void> keepAlive;

    void Update() override;
};
