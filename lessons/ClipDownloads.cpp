/*
 * Joins a pass's counts into one share from 0 to 1: with 4 clips, 2 ready and one half arrived, (2
 * + 0.5) / 4 = 0.625.
 */
#include "lessons/ClipDownloads.h"

#include <algorithm>

#include "lessons/AutoDownloadAllVideo.h"

float ClipDownloadProgress::Fraction() const {
    // An empty list counts as complete, which also keeps the division below from a zero total.
    if (total <= 0) return 1;
    return std::clamp(
        (static_cast<float>(ready) + (running ? current : 0.f)) / static_cast<float>(total), 0.f,
        1.f);
}

ClipDownloads* ClipDownloads::Current() {
    return AutoDownloadAllVideo::instance.get();
}
