/*
 * Opens a clip on a helper thread, waits for its first picture, then on each playing tick advances
 * a clock and hands the due picture to the texture. Tick drives it all: it joins finished openers,
 * moves Opening to Ready or Failed through PollOpening, and only then touches clock and pictures.
 * Play and Seek do nothing outside Ready. The decoder is shared with the audio stream's callback,
 * so the stream goes first whenever both are torn down.
 */
#include "platform/desktop/VideoPlaybackDesktop.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/desktop/VideoDecoder.h"
#include "platform/ui/Texture.h"

namespace {

using Clock = std::chrono::steady_clock;

// The pulled-sound position moves in device-buffer steps; the picture clock runs on game time
// between them and is pulled towards the sound, or set to it when they are far apart.
constexpr double kAudioPull = 0.25;
// In seconds; a larger gap between sound and picture clock is jumped, a smaller one is closed
// gradually.
constexpr double kAudioResync = 0.15;
// Once everything is decoded and the sound has drained, the clip ends this long after its last
// picture even when the container claims more.
constexpr double kTailAfterLastPicture = 0.5;
// Absorbs rounding in the summed clock, so a position a hair short of the length still counts as
// the end.
constexpr double kEndSlack = 1e-6;

}  // namespace

VideoPlaybackDesktop::VideoPlaybackDesktop() = default;

// Close joins only openers that have finished. The waiting pass blocks for the others, because
// destroying a joinable std::thread terminates the program.
VideoPlaybackDesktop::~VideoPlaybackDesktop() {
    Close();
    ReapRetired(true);
}

void VideoPlaybackDesktop::Open(const std::string& path) {
    Close();
    state_ = State::Opening;
    opener_ = std::make_unique<Opener>();
    auto job = std::make_shared<Job>();
    job->path = path;
    job->decoder = std::make_shared<VideoDecoder>();
    opener_->job = job;
    // The thread captures the job and not this object, so Close can reset every member while an
    // open is still running.
    opener_->thread = std::thread([job] {
        job->ok = job->decoder->Open(job->path, &job->error);
        // Pairs with the acquire loads in PollOpening and ReapRetired: once done reads true, ok,
        // error and the opened decoder are visible too.
        job->done.store(true, std::memory_order_release);
    });
}

void VideoPlaybackDesktop::Close() {
    // An opener cannot be interrupted: let it finish on its own and close its decoder later.
    if (opener_) retired_.push_back(std::move(opener_));
    CloseStream();
    if (decoder_) decoder_->Close();
    decoder_.reset();
    // volume_ and muted_ are left out of this reset, so the next clip starts with the last
    // settings.
    state_ = State::Closed;
    error_.clear();
    length_ = 0.0;
    width_ = height_ = 0;
    playing_ = false;
    clock_ = lastAudioClock_ = 0.0;
    lastPts_ = -1.0;
    presented_ = 0;
    ReapRetired(false);
}

void VideoPlaybackDesktop::CloseStream() {
    // The stream is closed before the decoder it reads from.
    if (stream_ && audio_) audio_->CloseStream(stream_);
    stream_ = 0;
    audio_ = nullptr;
}

void VideoPlaybackDesktop::ReapRetired(bool wait) {
    std::erase_if(retired_, [wait](const std::unique_ptr<Opener>& o) {
        if (!wait && !o->job->done.load(std::memory_order_acquire)) return false;
        o->thread.join();
        // The decoder belongs to the opening thread until the join, so it may be closed only after
        // it.
        o->job->decoder->Close();
        return true;
    });
}

// Releases the same things as Close but keeps the reason for error(); Failed lasts until the next
// Open or Close.
void VideoPlaybackDesktop::Fail(const std::string& reason) {
    CloseStream();
    if (decoder_) decoder_->Close();
    decoder_.reset();
    state_ = State::Failed;
    error_ = reason;
}

// Runs in two stages: first the opener must finish, then the adopted decoder must queue a picture.
// Both can pass in one tick.
void VideoPlaybackDesktop::PollOpening() {
    if (opener_) {
        if (!opener_->job->done.load(std::memory_order_acquire)) return;
        opener_->thread.join();
        auto job = std::move(opener_->job);
        opener_.reset();
        if (!job->ok) {
            job->decoder->Close();
            Fail(ReasonOf(job->error));
            return;
        }
        decoder_ = std::move(job->decoder);
        firstPictureDeadline_ = Clock::now() + kFirstPictureTimeout;
    }
    if (!decoder_) return;
    // Queued pictures are checked before the deadline, so a picture that arrived late still makes
    // the clip ready.
    if (decoder_->QueuedFrames() > 0) {
        BecomeReady();
    } else if (decoder_->AtEnd()) {
        Fail("no video frame decodes (file damaged or cut short)");
    } else if (Clock::now() > firstPictureDeadline_) {
        Fail("no picture decoded within " + std::to_string(kFirstPictureTimeout.count()) + " s");
    }
}

void VideoPlaybackDesktop::BecomeReady() {
    state_ = State::Ready;
    width_ = decoder_->Width();
    height_ = decoder_->Height();
    length_ = decoder_->Duration();
    if (decoder_->HasAudio()) {
        // Without a current engine no stream is opened, hasAudio() is false and the clock runs on
        // dt alone.
        if (Engine* e = Engine::Current()) {
            audio_ = &e->audio().backend();
            // The stream keeps the decoder alive for as long as it may still pull.
            std::shared_ptr<VideoDecoder> decoder = decoder_;
            stream_ = audio_->OpenStream(
                [decoder](int16_t* out, size_t frames) { return decoder->ReadAudio(out, frames); });
            // Starts paused so nothing is heard before Play.
            audio_->SetStreamPaused(stream_, true);
            audio_->SetStreamVolume(stream_, volume_);
            audio_->SetStreamMuted(stream_, muted_);
        }
    }
}

void VideoPlaybackDesktop::Tick(double dt, Texture& target) {
    ReapRetired(false);
    if (state_ == State::Opening) PollOpening();
    if (state_ != State::Ready || !playing_) return;
    AdvanceClock(dt);
    if (auto frame = decoder_->PopFrameDueAt(clock_)) {
        Present(*frame, target);
        lastPts_ = frame->pts;
        ++presented_;
        decoder_->Recycle(std::move(*frame));
    }
}

void VideoPlaybackDesktop::Present(VideoFrame& frame, Texture& target) {
    // Four bytes a pixel: 1920 x 1080 needs 8294400. Only a buffer of exactly this size may be
    // swapped in.
    const size_t bytes = static_cast<size_t>(frame.width) * frame.height * 4;
    if (frame.width <= 0 || frame.height <= 0 || frame.rgba.size() != bytes) {
        target.Upload(frame.rgba.data(), frame.width, frame.height);
        return;
    }
    // The picture's buffer becomes the texture's and the texture's old one goes back to the
    // decoder's pool with the frame: a whole picture copy a frame saved.
    std::swap(target.rgba, frame.rgba);
    target.width = frame.width;
    target.height = frame.height;
    ++target.version;
}

void VideoPlaybackDesktop::AdvanceClock(double dt) {
    double next = clock_ + std::max(0.0, dt);
    if (stream_) {
        const double heard = decoder_->AudioClock();
        // The sound position stands still between device pulls; correcting towards an unchanged
        // value would hold the picture clock back.
        if (heard > lastAudioClock_) {
            lastAudioClock_ = heard;
            const double off = heard - next;
            // With next at 1.016 and heard at 1.056 the gap is 0.04, so the clock becomes 1.026.
            // With heard at 1.316 the gap of 0.3 exceeds the limit and the clock jumps there.
            next = std::abs(off) > kAudioResync ? heard : next + off * kAudioPull;
        }
    }
    clock_ = std::max(0.0, next);
}

void VideoPlaybackDesktop::Play() {
    if (state_ != State::Ready) return;
    playing_ = true;
    if (stream_) audio_->SetStreamPaused(stream_, false);
}

void VideoPlaybackDesktop::Pause() {
    playing_ = false;
    if (stream_) audio_->SetStreamPaused(stream_, true);
}

void VideoPlaybackDesktop::Seek(double seconds) {
    if (state_ != State::Ready) return;
    const double to = std::clamp(seconds, 0.0, length_ > 0 ? length_ : seconds);
    decoder_->Seek(to);
    // Both clocks restart at the target, so an earlier, larger sound position cannot block
    // corrections after a backward seek.
    clock_ = lastAudioClock_ = to;
    lastPts_ = -1.0;
}

double VideoPlaybackDesktop::time() const {
    // The clock keeps running past the end while playing, so the reported time is capped when a
    // length is known.
    return length_ > 0 ? std::min(clock_, length_) : clock_;
}

bool VideoPlaybackDesktop::AtEnd() const {
    if (state_ != State::Ready || !decoder_->AtEnd()) return false;
    if (length_ > 0 && clock_ >= length_ - kEndSlack) return true;
    const bool drained = !stream_ || decoder_->QueuedAudioFrames() == 0;
    // If the container claims 10 s but the last picture was at 8.0 and the sound has drained, the
    // clip ends at 8.5.
    return drained && clock_ >= lastPts_ + kTailAfterLastPicture;
}

void VideoPlaybackDesktop::SetAudio(float volume, bool muted) {
    if (stream_ && volume != volume_) audio_->SetStreamVolume(stream_, volume);
    if (stream_ && muted != muted_) audio_->SetStreamMuted(stream_, muted);
    // Stored even without a stream; BecomeReady applies them when it opens one.
    volume_ = volume;
    muted_ = muted;
}

int VideoPlaybackDesktop::videoThreads() const {
    return decoder_ ? decoder_->VideoThreads() : 0;
}

size_t VideoPlaybackDesktop::framesDropped() const {
    return decoder_ ? decoder_->DroppedFrames() : 0;
}
