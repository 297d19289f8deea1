#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Fixed-size ring of interleaved 16-bit stereo frames. Not locked: the video decoder guards it
// with its own mutex so queue and ring change together.
class VideoPcmRing {
  public:
    static constexpr size_t kChannels = 2;

    explicit VideoPcmRing(size_t capacityFrames);

    size_t Capacity() const { return capacity_; }
    size_t Size() const { return size_; }
    size_t Free() const { return capacity_ - size_; }

    // Writes at most Free() frames; returns how many were written.
    size_t Write(const int16_t* in, size_t frames);
    size_t Read(int16_t* out, size_t frames);
    void DropOldest(size_t frames);
    void Clear() { head_ = size_ = 0; }

  private:
    std::vector<int16_t> samples_;
    size_t capacity_;
    size_t head_ = 0;  // first queued frame
    size_t size_ = 0;
};
