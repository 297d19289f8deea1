#pragma once

#include <string>

#include "platform/video/IVideoBackend.h"

// Plays clips in game time without decoding them: the length and picture size come from the
// file (MediaProbe), so tests and flows see true timing. While playing, the target shows a
// flat placeholder colour of the clip's size, so a screenshot has something in the frame.
class HeadlessVideoBackend : public IVideoBackend {
  public:
    static constexpr unsigned char kPlaceholder[4] = {48, 96, 168, 255};

    void Open(const std::string& path) override;
    void Close() override;
    void Tick(double dt, Texture& target) override;

    State state() const override { return state_; }
    const std::string& error() const override { return error_; }
    double length() const override { return length_; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool hasAudio() const override { return hasAudio_; }

    void Play() override;
    void Pause() override { playing_ = false; }
    void Seek(double seconds) override;
    double time() const override { return time_; }
    bool AtEnd() const override;
    void SetAudio(float volume, bool muted) override;

    float heardVolume() const { return muted_ ? 0.f : volume_; }

  private:
    State state_ = State::Closed;
    std::string error_;
    double length_ = 0.0;
    int width_ = 0, height_ = 0;
    bool hasAudio_ = false;
    bool playing_ = false;
    bool painted_ = false;
    double time_ = 0.0;
    float volume_ = 1.f;
    bool muted_ = false;
};
