#pragma once

#include "framework/Singleton.h"
#include "lessons/ClipDownloads.h"
#include "platform/Routine.h"

// Fetches every clip that is missing from the cache, once when its scene starts and again
// whenever it is asked to; one pass at a time, so that no clip is fetched twice at once.
class AutoDownloadAllVideo
    : public Singleton<AutoDownloadAllVideo, SecondInstance::Replaces, ClipDownloads> {
  public:
    static constexpr float kStartDelay = 0.11f;

    void Start() override;

    void DownloadAllNow() override;
    void Recount() override;
    const ClipDownloadProgress& Progress() const override { return progress_; }

  private:
    Routine DownloadAll(float delay);
    RoutineHandle pass_;
    ClipDownloadProgress progress_;
};
