/*
 * Keeps interleaved frames in a fixed circular buffer, where head_ is the oldest frame and size_
 * the number held; the write position follows from both. Write cuts off what does not fit, so a
 * caller that prefers new sound calls DropOldest first. Nothing here locks, so callers must
 * serialise access.
 */
#include "platform/media/VideoPcmRing.h"

#include <algorithm>
#include <cstring>

VideoPcmRing::VideoPcmRing(size_t capacityFrames)
    : samples_(capacityFrames * kChannels), capacity_(capacityFrames) {}

size_t VideoPcmRing::Write(const int16_t* in, size_t frames) {
    frames = std::min(frames, Free());
    size_t tail = (head_ + size_) % capacity_;
    size_t done = 0;
    while (done < frames) {
        // Stops at the end of the storage: with capacity 10 and tail 8, 5 frames go in as 2, then
        // 3 from index 0.
        const size_t run = std::min(frames - done, capacity_ - tail);
        std::memcpy(&samples_[tail * kChannels], in + done * kChannels,
                    run * kChannels * sizeof(int16_t));
        done += run;
        tail = (tail + run) % capacity_;
    }
    size_ += frames;
    return frames;
}

size_t VideoPcmRing::Read(int16_t* out, size_t frames) {
    frames = std::min(frames, size_);
    size_t done = 0;
    while (done < frames) {
        const size_t run = std::min(frames - done, capacity_ - head_);
        std::memcpy(out + done * kChannels, &samples_[head_ * kChannels],
                    run * kChannels * sizeof(int16_t));
        done += run;
        head_ = (head_ + run) % capacity_;
    }
    size_ -= frames;
    return frames;
}

void VideoPcmRing::DropOldest(size_t frames) {
    frames = std::min(frames, size_);
    head_ = (head_ + frames) % capacity_;
    size_ -= frames;
}
