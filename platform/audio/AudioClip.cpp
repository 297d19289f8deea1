/*
 * Reads a clip's length on first demand and caches it in mutable fields behind const getters.
 */
#include "platform/audio/AudioClip.h"

#include <filesystem>

#include "platform/audio/AudioProbe.h"

std::string AudioClip::name() const {
    return std::filesystem::path(path_).stem().string();
}

void AudioClip::Probe() const {
    // A failed probe counts as done too, so an unreadable file is tried once.
    if (probed_ || length_) return;
    probed_ = true;
    length_ = AudioProbe::Length(path_, &error_);
}

double AudioClip::lengthSeconds() const {
    Probe();
    return length_ ? *length_ : 0.0;
}

bool AudioClip::readable() const {
    Probe();
    return length_.has_value();
}

const std::string& AudioClip::error() const {
    Probe();
    return error_;
}
