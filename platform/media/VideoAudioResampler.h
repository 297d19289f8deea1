#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct SwrContext;

// Turns a decoder's audio into interleaved signed 16-bit stereo at 44100 Hz.
class VideoAudioResampler {
  public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    VideoAudioResampler();
    ~VideoAudioResampler();
    VideoAudioResampler(const VideoAudioResampler&) = delete;
    VideoAudioResampler& operator=(const VideoAudioResampler&) = delete;

    bool Init(const AVCodecContext& decoder, std::string* error);
    // Replaces *out with the converted frames of `frame` (nullptr drains what is buffered);
    // returns the number of stereo frames. *out keeps its capacity between calls.
    size_t Convert(const AVFrame* frame, std::vector<int16_t>* out);
    // Forgets buffered input, after a seek.
    void Reset();

  private:
    struct SwrFreer {
        void operator()(SwrContext* s) const;
    };
    std::unique_ptr<SwrContext, SwrFreer> swr_;
};
