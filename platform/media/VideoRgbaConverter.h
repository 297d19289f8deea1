#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/media/FfmpegHandles.h"

// Turns decoded pictures into packed RGBA rows at their own size with the point filter.
//
// libswscale's x86 YUV-to-RGB functions work in runs of sixteen pixels: a row may be written
// up to eight pixels past its end (into the next row, which is written afterwards, or past the
// last row: hence kSlackBytes), and when a packed row has no room for a last group of eight,
// its last width % 8 pixels are not written at all. Those columns are converted on their own
// into a scratch picture with room to spare, and copied across.
class VideoRgbaConverter {
  public:
    // Bytes the destination must have writable beyond width * height * 4.
    static constexpr size_t kSlackBytes = 64;

    // Whether pictures in this pixel format can be converted.
    static bool Supports(int format);

    // Writes f.width * f.height * 4 bytes of RGBA to rgba (which has kSlackBytes more room);
    // false when the format cannot be converted.
    bool Convert(const AVFrame& f, uint8_t* rgba);

  private:
    static constexpr int kGroup = 8;
    static constexpr int kRun = 16;

    bool ConvertEdge(const AVFrame& f, uint8_t* rgba);

    SwsHandle sws_;
    SwsHandle edge_;
    std::vector<uint8_t> scratch_;
};
