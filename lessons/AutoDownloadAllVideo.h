#pragma once

#include "platform/Component.h"
#include "platform/Routine.h"

// Fetches every clip that is missing from the cache, once, when its scene starts.
class AutoDownloadAllVideo : public Component {
  public:
    static constexpr float kStartDelay = 0.11f;

    void Start() override;

  private:
    Routine DownloadAll();
};
