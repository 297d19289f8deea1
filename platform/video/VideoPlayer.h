#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Texture.h"
#include "platform/video/IVideoBackend.h"
#include "platform/video/VideoSource.h"

// Plays a packaged clip or a file URL into a texture, with the clip's sound.
//
// Prepare opens the source; the prepared event follows on a later frame. Play prepares when
// needed and starts once prepared; Play after the end starts again from the beginning. Stop
// goes back to the start and unprepared, and raises no event. The loop-point event is the
// end-of-clip event: without looping it is raised once when the clip reaches its end (the
// player then stands at the end, not playing); with looping it is raised at every loop point
// and playback goes on from the start. Events run from Update on the main thread.
//
// A source that cannot be played logs "VideoPlayer: cannot play <path>: <reason>" and leaves
// the player unprepared, with no prepared event. Disabling the component stops it.
class VideoPlayer : public Component {
  public:
    using EventHandler = std::function<void(VideoPlayer*)>;
    using BackendFactory = std::function<std::unique_ptr<IVideoBackend>()>;

    VideoSource source = VideoSource::VideoClip;
    // A file of the content pack, relative to ContentDir() unless absolute.
    std::string clip;
    // "file:///abs/path" or a plain path.
    std::string url;
    bool isLooping = false;
    bool playOnAwake = false;
    // Created 1x1; takes the clip's size when a clip is prepared.
    std::shared_ptr<Texture> targetTexture = std::make_shared<Texture>(1, 1);
    // When set, the clip's sound follows this source's volume and mute (and is silent while the
    // source is disabled); otherwise the direct volume and mute below apply.
    Ref<AudioSource> audioSource;

    ~VideoPlayer() override;

    static void SetContentDir(std::string dir);
    static const std::string& ContentDir();
    // Back-end for players that prepare from now on; an empty factory means headless.
    static void SetBackendFactory(BackendFactory factory);

    void Prepare();
    void Play();
    void Pause();
    void Stop();

    bool isPlaying() const { return playing_; }
    bool isPrepared() const { return phase_ == Phase::Prepared; }
    bool isPaused() const { return isPrepared() && !playing_; }
    // Seconds into the clip; 0 until prepared.
    double time() const;
    // The clip's length in seconds; 0 until prepared.
    double length() const;
    int width() const;
    int height() const;

    void AddPrepareCompleted(EventHandler handler);
    void AddLoopPointReached(EventHandler handler);

    // Transparent black.
    void ClearTexture();

    void SetDirectAudioMute(bool mute) { directMute_ = mute; }
    bool GetDirectAudioMute() const { return directMute_; }
    void SetDirectAudioVolume(float volume) { directVolume_ = volume; }
    float GetDirectAudioVolume() const { return directVolume_; }

    // The local file the current source names; empty (with the reason) when it names none.
    std::string ResolvedPath(std::string* error = nullptr) const;

    IVideoBackend* backend() const { return backend_.get(); }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

  private:
    enum class Phase { Idle, Preparing, Prepared };

    void BeginPlayback();
    void CheckPrepared();
    void ReachedEnd();
    void SyncAudio();
    void Raise(const std::vector<EventHandler>& handlers);
    void Fail(const std::string& what, const std::string& reason);

    std::unique_ptr<IVideoBackend> backend_;
    Phase phase_ = Phase::Idle;
    std::string openPath_;
    bool playing_ = false;
    bool playWhenReady_ = false;
    bool ended_ = false;
    bool suspended_ = false;  // playing when the app went to the background
    uint64_t prepareFrame_ = 0;
    double lastGameTime_ = 0.0;  // game time of the last clock advance
    std::vector<EventHandler> prepareCompleted_;
    std::vector<EventHandler> loopPointReached_;
    bool directMute_ = false;
    float directVolume_ = 1.f;
};
