/*
 * Converts a decoded frame to RGBA in one libswscale pass, then repairs the right-hand columns
 * that pass can leave unwritten. Convert runs the main pass into the caller's buffer, and
 * ConvertEdge converts the leftover strip into scratch memory and copies it over. Both keep their
 * scaler context between frames, so a stream of equal-sized pictures sets each one up once.
 */
#include "platform/media/VideoRgbaConverter.h"

#include <cstring>

namespace {

// The formats libswscale converts to RGB with its unscaled YUV-to-RGB functions.
bool UsesUnscaledYuvToRgb(int format) {
    switch (format) {
        case AV_PIX_FMT_YUV420P:
        case AV_PIX_FMT_YUVJ420P:
        case AV_PIX_FMT_YUV422P:
        case AV_PIX_FMT_YUVJ422P:
        case AV_PIX_FMT_YUVA420P:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool VideoRgbaConverter::Supports(int format) {
    return sws_isSupportedInput(static_cast<AVPixelFormat>(format)) > 0;
}

bool VideoRgbaConverter::Convert(const AVFrame& f, uint8_t* rgba) {
    const auto format = static_cast<AVPixelFormat>(f.format);
    // Same size in and out: only the pixel format changes, so the cheapest filter will do.
    sws_.reset(sws_getCachedContext(sws_.release(), f.width, f.height, format, f.width, f.height,
                                    AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr));
    // Fails before anything is written to rgba.
    if (!sws_) return false;
    uint8_t* dst[4] = {rgba, nullptr, nullptr, nullptr};
    int dstStride[4] = {f.width * 4, 0, 0, 0};
    sws_scale(sws_.get(), f.data, f.linesize, 0, f.height, dst, dstStride);
    // A width of 1283 leaves 1283 % 8 = 3 columns to repair, while 1280 leaves none and skips the
    // second pass.
    if (f.width % kGroup != 0 && f.width > kGroup && UsesUnscaledYuvToRgb(f.format))
        return ConvertEdge(f, rgba);
    return true;
}

bool VideoRgbaConverter::ConvertEdge(const AVFrame& f, uint8_t* rgba) {
    // The edge starts on a whole group, so on a whole chroma sample of every format above.
    const int x0 = f.width - f.width % kGroup;
    // Between 1 and 7 columns; for width 1283, x0 is 1280 and w is 3.
    const int w = f.width - x0;
    const auto format = static_cast<AVPixelFormat>(f.format);
    edge_.reset(sws_getCachedContext(edge_.release(), w, f.height, format, w, f.height,
                                     AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr));
    if (!edge_) return false;
    // Chroma planes are half as wide as luma in these formats, so x0 = 1280 means byte 640 there.
    // Alpha, where present, is full width.
    const uint8_t* src[4] = {f.data[0] + x0, f.data[1] + x0 / 2, f.data[2] + x0 / 2,
                             f.data[3] ? f.data[3] + x0 : nullptr};
    // Room for a whole run of sixteen pixels, though at most seven per row are kept.
    const int scratchStride = kRun * 4;
    scratch_.resize(static_cast<size_t>(scratchStride) * f.height);
    uint8_t* dst[4] = {scratch_.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {scratchStride, 0, 0, 0};
    sws_scale(edge_.get(), src, f.linesize, 0, f.height, dst, dstStride);
    const size_t rowBytes = static_cast<size_t>(f.width) * 4;
    // Must follow the main pass, whose writes past a row's end could otherwise overwrite these
    // pixels.
    for (int y = 0; y < f.height; ++y)
        std::memcpy(rgba + y * rowBytes + static_cast<size_t>(x0) * 4,
                    scratch_.data() + static_cast<size_t>(y) * scratchStride,
                    static_cast<size_t>(w) * 4);
    return true;
}
