#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/video/VideoPlayer.h"
#include "unit/media/MediaClips.h"
#include "unit/support/EngineFixture.h"

// A clip whose length differs from the shared ones (1 s, yellow, no sound), made once.
struct ShortClip {
    static constexpr double kSeconds = 1.0;
    std::string path;

    static const ShortClip& Get() {
        static const ShortClip clip;
        return clip;
    }

  private:
    ShortClip() {
        const auto& clips = MediaClips::Get();
        if (!clips.error.empty()) return;
        const std::string out = (clips.dir / "short-yellow.mp4").string();
        const std::string cmd =
            "ffmpeg -nostdin -v error -y -f lavfi -i color=c=0xffff00:s=160x240:r=25:d=1 "
            "-c:v libx264 -pix_fmt yuv420p '" +
            out + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == 0) path = out;
    }
};

// A headless engine with one VideoPlayer on an object, and counters for its two events.
class VideoPlayerFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_EQ(clips.error, "");
        go = GameObject::Create("Video");
        player = go->AddComponent<VideoPlayer>();
        player->AddPrepareCompleted([this](VideoPlayer* p) {
            ++prepared;
            preparedAt.push_back(Time::timeAsDouble());
            EXPECT_EQ(p, player);
        });
        player->AddLoopPointReached([this](VideoPlayer*) {
            ++ended;
            endedAt.push_back(Time::timeAsDouble());
        });
        Frames(1);  // Awake/Start
    }
    void TearDown() override {
        VideoPlayer::SetBackendFactory({});
        VideoPlayer::SetContentDir("");
        EngineFixture::TearDown();
    }

    void UseUrl(const std::string& path) {
        player->source = VideoSource::Url;
        player->url = path;
    }

    // Steps frames until `done` holds or `frames` have run (20 s of wall time at most: a guard
    // against hangs only). With a pace, each frame also lets that much wall time pass, for
    // back-ends that work on other threads.
    bool StepUntil(const std::function<bool()>& done, int frames = 5000) {
        const auto wallLimit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int i = 0; i < frames && !done(); ++i) {
            if (std::chrono::steady_clock::now() > wallLimit) return false;
            if (pace.count() > 0) std::this_thread::sleep_for(pace);
            Frames(1);
        }
        return done();
    }

    const MediaClips& clips = MediaClips::Get();
    GameObject* go = nullptr;
    VideoPlayer* player = nullptr;
    int prepared = 0, ended = 0;
    std::vector<double> preparedAt, endedAt;
    std::chrono::microseconds pace{0};
};
