#pragma once

#include <memory>
#include <optional>
#include <string>

// A sound file by path. Its length is read from the file the first time it is asked for
// (the back-ends load the samples themselves, lazily, when the clip first plays).
class AudioClip {
  public:
    explicit AudioClip(std::string path) : path_(std::move(path)) {}
    // A clip whose length is already known (no probing).
    AudioClip(std::string path, double lengthSeconds)
        : path_(std::move(path)), length_(lengthSeconds) {}

    static std::shared_ptr<AudioClip> FromFile(const std::string& path) {
        return std::make_shared<AudioClip>(path);
    }

    const std::string& path() const { return path_; }
    // The file name without folder and extension ("click").
    std::string name() const;
    // Seconds; 0 when the file cannot be read.
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const;
    // False when the file could not be read; error() says why.
    bool readable() const;
    const std::string& error() const;

  private:
    void Probe() const;
    std::string path_;
    mutable std::optional<double> length_;
    mutable bool probed_ = false;
    mutable std::string error_;
};
