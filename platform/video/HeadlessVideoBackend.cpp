/*
 * Simulates playback with a clock and one flat picture instead of decoding. Open probes the file
 * at once, so the state goes straight to Ready or Failed without passing through Opening. Play
 * then lets Tick advance the clock, which stays between zero and the clip's length.
 */
#include "platform/video/HeadlessVideoBackend.h"

#include <algorithm>
#include <vector>

#include "platform/MediaProbe.h"
#include "platform/ui/Texture.h"

namespace {
// Game time is summed from 1/60 s steps; a clip of exactly N frames must still end on time.
constexpr double kEndSlack = 1e-6;
}  // namespace

void HeadlessVideoBackend::Open(const std::string& path) {
    // Clears the old clip first, so a failed probe leaves length and size at zero. Volume and mute
    // survive.
    Close();
    std::string why;
    auto info = MediaProbe::Probe(path, &why);
    if (!info) {
        state_ = State::Failed;
        error_ = ReasonOf(why);
        return;
    }
    state_ = State::Ready;
    length_ = info->duration;
    width_ = info->width;
    height_ = info->height;
    hasAudio_ = info->hasAudio;
}

void HeadlessVideoBackend::Close() {
    state_ = State::Closed;
    error_.clear();
    length_ = 0.0;
    width_ = height_ = 0;
    hasAudio_ = false;
    playing_ = false;
    painted_ = false;
    time_ = 0.0;
}

void HeadlessVideoBackend::Tick(double dt, Texture& target) {
    if (state_ != State::Ready || !playing_) return;
    // The picture never changes, so one upload per opened clip is enough.
    if (!painted_) {
        std::vector<unsigned char> flat(static_cast<size_t>(width_) * height_ * 4);
        for (size_t i = 0; i < flat.size(); i += 4) std::copy_n(kPlaceholder, 4, &flat[i]);
        target.Upload(flat.data(), width_, height_);
        painted_ = true;
    }
    // A negative dt counts as zero, and the clock stops at the length.
    time_ = std::min(length_, time_ + std::max(0.0, dt));
}

void HeadlessVideoBackend::Play() {
    if (state_ == State::Ready) playing_ = true;
}

void HeadlessVideoBackend::Seek(double seconds) {
    time_ = std::clamp(seconds, 0.0, length_);
}

bool HeadlessVideoBackend::AtEnd() const {
    // A 2 s clip counts as ended from 1.999999 s.
    return state_ == State::Ready && time_ >= length_ - kEndSlack;
}

void HeadlessVideoBackend::SetAudio(float volume, bool muted) {
    volume_ = volume;
    muted_ = muted;
}
