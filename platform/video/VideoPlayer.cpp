/*
 * Resolves a clip or file URL to a local path and plays it through a back-end into a texture.
 * Prepare moves the phase from Idle to Preparing, and Update ticks the back-end until
 * CheckPrepared finds it Ready on a later frame. A Play made meanwhile is only remembered, and
 * CheckPrepared starts it. Stop is the way back to Idle for failures, disabling and destruction
 * alike, and it keeps the back-end object for the next Prepare.
 */
#include "platform/video/VideoPlayer.h"

#include <cctype>
#include <filesystem>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/video/HeadlessVideoBackend.h"

namespace {

// A function-local static is built on first use, so it can be set even during static
// initialisation.
std::string& ContentDirSetting() {
    static std::string dir;
    return dir;
}

VideoPlayer::BackendFactory& Factory() {
    static VideoPlayer::BackendFactory factory;
    return factory;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // tolower is undefined for negative char values, hence the cast to unsigned char.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string PercentDecoded(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Both digits must be present and hex, otherwise the percent sign is copied as it stands.
        // "%41" gives 4 * 16 + 1 = 65, the letter A, while "%4" and "%zz" stay unchanged.
        if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::SetContentDir(std::string dir) {
    ContentDirSetting() = std::move(dir);
}

const std::string& VideoPlayer::ContentDir() {
    return ContentDirSetting();
}

void VideoPlayer::SetBackendFactory(BackendFactory factory) {
    Factory() = std::move(factory);
}

std::string VideoPlayer::ResolvedPath(std::string* error) const {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::string();
    };
    if (source == VideoSource::VideoClip) {
        if (clip.empty()) return fail("no clip is set");
        const std::filesystem::path p(clip);
        if (p.is_absolute() || ContentDir().empty()) return clip;
        return (std::filesystem::path(ContentDir()) / p).string();
    }
    if (url.empty()) return fail("no URL is set");
    const std::string scheme = "file://";
    if (url.compare(0, scheme.size(), scheme) == 0) {
        std::string rest = url.substr(scheme.size());
        if (rest.compare(0, 9, "localhost") == 0) rest.erase(0, 9);
        if (rest.empty() || rest[0] != '/') return fail("a file URL needs an absolute path");
        return PercentDecoded(rest);
    }
    if (url.find("://") != std::string::npos) return fail("only file URLs can be played");
    // A plain path is not percent-decoded, so a "%" in a file name is kept.
    return url;
}

void VideoPlayer::Fail(const std::string& what, const std::string& reason) {
    Log::Error("VideoPlayer: cannot play " + what + ": " + reason);
}

void VideoPlayer::Prepare() {
    std::string why;
    const std::string path = ResolvedPath(&why);
    if (path.empty()) {
        // A source that names no file also ends the clip that was open.
        Stop();
        Fail(source == VideoSource::Url ? url : clip, why);
        return;
    }
    // The same file is not reopened, so Play after Pause goes on from where it stood. A failed
    // open leaves the phase Idle, so calling again retries.
    if (phase_ != Phase::Idle && path == openPath_) return;
    Stop();
    // The back-end is made once and kept until OnDestroy, so a factory set later does not affect
    // this player. An empty factory, or one that returns null, gives the headless back-end.
    if (!backend_) {
        backend_ = Factory() ? Factory()() : nullptr;
        if (!backend_) backend_ = std::make_unique<HeadlessVideoBackend>();
    }
    openPath_ = path;
    phase_ = Phase::Preparing;
    prepareFrame_ = Time::frameCount64();
    backend_->Open(path);
}

void VideoPlayer::Play() {
    Prepare();
    if (phase_ == Phase::Preparing) {
        // Set after Prepare, because the Stop inside it clears this flag.
        playWhenReady_ = true;
        return;
    }
    if (phase_ != Phase::Prepared || playing_) return;
    // The clock still stands at the end; without the seek the next Update would report the end
    // again.
    if (ended_) {
        backend_->Seek(0.0);
        ended_ = false;
    }
    BeginPlayback();
}

void VideoPlayer::BeginPlayback() {
    SyncAudio();
    backend_->Play();
    playing_ = true;
    suspended_ = false;
    // Restarts the baseline for dt, so time spent in the background is not counted as clip time.
    lastGameTime_ = Time::timeAsDouble();
}

void VideoPlayer::Pause() {
    // Also withdraws a Play that is waiting for preparation. Clearing suspended_ keeps the app's
    // return from undoing this pause.
    playWhenReady_ = false;
    suspended_ = false;
    if (!playing_) return;
    backend_->Pause();
    playing_ = false;
}

void VideoPlayer::Stop() {
    if (backend_) backend_->Close();
    phase_ = Phase::Idle;
    openPath_.clear();
    playing_ = playWhenReady_ = ended_ = suspended_ = false;
}

double VideoPlayer::time() const {
    // The Prepared phase implies a back-end, since OnDestroy calls Stop before releasing it.
    return isPrepared() ? backend_->time() : 0.0;
}

double VideoPlayer::length() const {
    return isPrepared() ? backend_->length() : 0.0;
}

int VideoPlayer::width() const {
    return isPrepared() ? backend_->width() : 0;
}

int VideoPlayer::height() const {
    return isPrepared() ? backend_->height() : 0;
}

void VideoPlayer::AddPrepareCompleted(EventHandler handler) {
    if (handler) prepareCompleted_.push_back(std::move(handler));
}

void VideoPlayer::AddLoopPointReached(EventHandler handler) {
    if (handler) loopPointReached_.push_back(std::move(handler));
}

void VideoPlayer::ClearTexture() {
    if (targetTexture) targetTexture->Clear();
}

void VideoPlayer::Raise(const std::vector<EventHandler>& handlers) {
    // Handlers may add handlers or restart the player: run the ones present now.
    const auto copy = handlers;
    for (const auto& h : copy) h(this);
}

void VideoPlayer::SyncAudio() {
    if (!backend_) return;
    if (AudioSource* s = audioSource.get())
        backend_->SetAudio(s->volume, s->mute || !s->isActiveAndEnabled());
    else
        backend_->SetAudio(directVolume_, directMute_);
}

void VideoPlayer::Update() {
    if (!backend_ || phase_ == Phase::Idle) return;
    if (!targetTexture) targetTexture = std::make_shared<Texture>(1, 1);
    SyncAudio();
    // Game time as the difference of the double clock: the float frame delta drifts.
    const double now = Time::timeAsDouble();
    const double dt = playing_ ? now - lastGameTime_ : 0.0;
    lastGameTime_ = now;
    backend_->Tick(dt, *targetTexture);
    if (phase_ == Phase::Preparing) {
        CheckPrepared();
        // The first picture shows in the frame playback starts.
        if (playing_) backend_->Tick(0.0, *targetTexture);
        return;
    }
    if (playing_ && backend_->AtEnd()) ReachedEnd();
}

void VideoPlayer::CheckPrepared() {
    // Prepared on a later frame than the request, as with an engine that opens clips
    // asynchronously; a failure is reported then too.
    if (Time::frameCount64() <= prepareFrame_) return;
    const auto state = backend_->state();
    if (state == IVideoBackend::State::Failed) {
        // Copied first, because Stop clears openPath_ and closing the back-end may clear its
        // error.
        const std::string path = openPath_, why = backend_->error();
        Stop();
        Fail(path, why);
        return;
    }
    if (state != IVideoBackend::State::Ready) return;
    phase_ = Phase::Prepared;
    // Sized before the event, so handlers already see the clip's dimensions. A texture that
    // already fits is left alone, as Resize would wipe it.
    const int w = backend_->width(), h = backend_->height();
    if (w > 0 && h > 0 && (targetTexture->width != w || targetTexture->height != h))
        targetTexture->Resize(w, h);
    Raise(prepareCompleted_);
    // A handler may have stopped the player, or started it itself, so both are checked again.
    if (phase_ == Phase::Prepared && playWhenReady_ && !playing_) BeginPlayback();
    playWhenReady_ = false;
}

void VideoPlayer::ReachedEnd() {
    if (isLooping) {
        // Any time past the end is dropped, so each loop starts at exactly zero.
        backend_->Seek(0.0);
    } else {
        backend_->Pause();
        playing_ = false;
        ended_ = true;
    }
    // Raised after the state is settled, so a handler that calls Play finds ended_ set and
    // restarts from the beginning.
    Raise(loopPointReached_);
}

void VideoPlayer::OnEnable() {
    if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() {
    Stop();
}

void VideoPlayer::OnDestroy() {
    Stop();
    backend_.reset();
}

// Only a player that was playing is marked for resumption, so one already paused stays paused when
// the app returns.
void VideoPlayer::OnApplicationPause(bool paused) {
    if (paused && playing_) {
        backend_->Pause();
        playing_ = false;
        suspended_ = true;
    } else if (!paused && suspended_ && isPrepared()) {
        BeginPlayback();
    }
}
