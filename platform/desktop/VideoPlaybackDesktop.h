#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/IAudioBackend.h"
#include "platform/video/IVideoBackend.h"

class VideoDecoder;
struct VideoFrame;

// Decodes a clip with FFmpeg (VideoDecoder) and presents its pictures on the main thread at
// their times; the sound goes to the engine's audio back-end as a pulled stream.
//
// The file is opened on a short-lived thread, so a slow disk or a broken file never holds a
// frame; the clip is ready once its first picture is decoded. While sound is being pulled the
// picture clock follows the sound, otherwise it runs on the game time given to Tick.
class VideoPlaybackDesktop : public IVideoBackend {
  public:
    // How long a clip that opened may take to give its first picture before it counts as broken.
    static constexpr std::chrono::seconds kFirstPictureTimeout{5};

    VideoPlaybackDesktop();
    ~VideoPlaybackDesktop() override;
    VideoPlaybackDesktop(const VideoPlaybackDesktop&) = delete;
    VideoPlaybackDesktop& operator=(const VideoPlaybackDesktop&) = delete;

    void Open(const std::string& path) override;
    void Close() override;
    void Tick(double dt, Texture& target) override;

    State state() const override { return state_; }
    const std::string& error() const override { return error_; }
    double length() const override { return length_; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool hasAudio() const override { return stream_ != 0; }

    void Play() override;
    void Pause() override;
    void Seek(double seconds) override;
    double time() const override;
    bool AtEnd() const override;
    void SetAudio(float volume, bool muted) override;

    uint64_t framesPresented() const { return presented_; }
    size_t framesDropped() const;
    int videoThreads() const;

  private:
    // One open request; the opening thread hands the decoder over through `done`.
    struct Job {
        std::string path;
        std::shared_ptr<VideoDecoder> decoder;
        std::atomic<bool> done{false};
        bool ok = false;
        std::string error;
    };
    struct Opener {
        std::shared_ptr<Job> job;
        std::thread thread;
    };

    void PollOpening();
    void BecomeReady();
    void Fail(const std::string& reason);
    void AdvanceClock(double dt);
    void Present(VideoFrame& frame, Texture& target);
    void ReapRetired(bool wait);
    void CloseStream();

    State state_ = State::Closed;
    std::string error_;
    std::unique_ptr<Opener> opener_;
    std::vector<std::unique_ptr<Opener>> retired_;  // replaced while opening; joined later
    std::shared_ptr<VideoDecoder> decoder_;
    std::chrono::steady_clock::time_point firstPictureDeadline_;

    double length_ = 0.0;
    int width_ = 0, height_ = 0;
    bool playing_ = false;
    double clock_ = 0.0;
    double lastAudioClock_ = 0.0;
    double lastPts_ = -1.0;
    uint64_t presented_ = 0;

    IAudioBackend* audio_ = nullptr;  // the engine's, when the stream was opened
    AudioStreamId stream_ = 0;
    float volume_ = 1.f;
    bool muted_ = false;
};
