// Video playback cost: our player decoding and presenting a 480p clip against the ffmpeg
// command line doing the same work and decoding alone, and the delay from Play to the first
// picture.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/MediaModule.h"
#include "platform/desktop/VideoDecoder.h"
#include "platform/desktop/VideoPlaybackDesktop.h"
#include "platform/video/VideoPlayer.h"

namespace {

using WallClock = std::chrono::steady_clock;

constexpr int kClipSeconds = 10;
constexpr int kClipFps = 30;
// Playback runs this many times faster than real time, so a 10 s clip takes 2.5 s; every
// picture still gets its own frame (60 game frames per second against 30 pictures).
constexpr double kSpeedUp = 4.0;
// The references are fed the clip in as many bursts as our decoding thread wakes over it (once
// every dozen pictures or so), at the player's pace.
constexpr int kFeedBursts = kClipSeconds * kClipFps / 12;

struct Clip480 {
    std::filesystem::path dir;
    std::string path;
    std::string error;

    static const Clip480& Get() {
        static const Clip480 clip;
        return clip;
    }
    ~Clip480() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

  private:
    Clip480() {
        char tmpl[] = "/tmp/glyphie-mediabench-XXXXXX";
        if (!mkdtemp(tmpl)) {
            error = "no temp dir";
            return;
        }
        dir = tmpl;
        path = (dir / "clip480.mp4").string();
        const std::string cmd =
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=854x480:r=" +
            std::to_string(kClipFps) + ":d=" + std::to_string(kClipSeconds) +
            " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=" +
            std::to_string(kClipSeconds) +
            " -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest -movflags +faststart '" + path +
            "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) error = "ffmpeg could not make " + path;
    }
};

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Seconds(const timeval& tv) {
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) * 1e-6;
}

// What a command is given on its standard input: `bytes` in `bursts` equal parts spread over
// `seconds` (the last at the end).
struct Feed {
    const std::string& bytes;
    int bursts = 1;
    double seconds = 0;
};

// Writes the feed into `fd` at its pace; false when the reader went away.
bool WriteFeed(int fd, const Feed& feed) {
    const auto t0 = std::chrono::steady_clock::now();
    const size_t n = feed.bytes.size(), parts = static_cast<size_t>(feed.bursts);
    for (size_t i = 0; i < parts; ++i) {
        for (size_t at = n * i / parts, end = n * (i + 1) / parts; at < end;) {
            const ssize_t w = write(fd, feed.bytes.data() + at, end - at);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            at += static_cast<size_t>(w);
        }
        std::this_thread::sleep_until(
            t0 + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(feed.seconds * static_cast<double>(i + 1) /
                                                   feed.bursts)));
    }
    return true;
}

// Runs a command (with the feed on its standard input, if any) and returns its CPU time (user +
// system, all threads); -1 on failure.
double ChildCpuSeconds(const std::vector<std::string>& argv, const Feed* feed = nullptr) {
    int fds[2] = {-1, -1};
    if (feed && pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        if (feed) {
            dup2(fds[0], STDIN_FILENO);
            close(fds[0]);
            close(fds[1]);
        }
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    bool fed = true;
    if (feed) {
        close(fds[0]);
        // A reader that quits early must fail the run, not end this process.
        signal(SIGPIPE, SIG_IGN);
        fed = pid > 0 && WriteFeed(fds[1], *feed);
        close(fds[1]);
    }
    if (pid < 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        !fed)
        return -1;
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// A headless engine whose video players decode with the desktop back-end; the sound is
// pulled by the headless audio back-end in game time.
struct PlayerRig {
    std::filesystem::path dataDir;
    std::unique_ptr<Engine> engine;
    VideoPlayer* player = nullptr;
    int ended = 0;

    PlayerRig() {
        char tmpl[] = "/tmp/glyphie-mediabench-data-XXXXXX";
        dataDir = mkdtemp(tmpl);
        Log::SetStderr(false);
        VideoPlayer::SetBackendFactory([] { return std::make_unique<VideoPlaybackDesktop>(); });
        EngineOptions o;
        o.dataDir = dataDir.string();
        engine = std::make_unique<Engine>(o);
        engine->RegisterScene(0, "Bench", [] {});
        engine->StartScene(0);
        player = GameObject::Create("Video")->AddComponent<VideoPlayer>();
        player->source = VideoSource::Url;
        player->AddLoopPointReached([this](VideoPlayer*) { ++ended; });
        engine->Step();
    }
    ~PlayerRig() {
        engine.reset();
        VideoPlayer::SetBackendFactory({});
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    VideoPlaybackDesktop* desktop() const {
        return dynamic_cast<VideoPlaybackDesktop*>(player->backend());
    }
    uint64_t presented() const { return desktop() ? desktop()->framesPresented() : 0; }
};

// The ffmpeg command line doing what our player does to a clip: decoding with the same number
// of codec threads, converting every picture to RGBA at its decoded size (the size our player
// uploads) with the same point filter on one thread, and resampling the sound to our output
// format. `fed` reads the clip from standard input, where it arrives at the player's pace in
// bursts (Feed): both sides then idle between pictures as a player must, and a
// decoder running flat out never pays for waking up. `-t 0` opens, probes and sets up the same
// decoders and filters but converts nothing: its CPU time is subtracted, so that process start
// and library loading are not counted.
std::vector<std::string> FfmpegCommand(const std::string& clip, int threads, bool sameWork,
                                       bool fed, bool setupOnly) {
    std::vector<std::string> argv = {"ffmpeg",
                                     "-nostdin",
                                     "-v",
                                     "error",
                                     "-threads",
                                     std::to_string(threads),
                                     "-filter_threads",
                                     "1",
                                     "-i",
                                     fed ? "pipe:0" : clip};
    if (setupOnly) argv.insert(argv.end(), {"-t", "0"});
    if (sameWork)
        argv.insert(argv.end(), {"-vf", "scale=flags=neighbor,format=rgba", "-af",
                                 "aresample=" + std::to_string(VideoDecoder::kSampleRate) +
                                     ",aformat=sample_fmts=s16:channel_layouts=stereo"});
    argv.insert(argv.end(), {"-f", "null", "-"});
    return argv;
}

// Our player decoding and presenting the clip (at 4x real time, every picture its own frame)
// against ffmpeg doing the same work and decoding alone, both fed at the same pace, with process
// set-up taken away, turn about in each iteration; the same two run flat out are kept for
// comparison. The machine's load moves every run's CPU time, so each ratio is the median of the
// iterations' own ratios (ours against the references run beside it, less the median set-up),
// and the times are medians too.
void BM_VideoDecodePresent480p_vsFfmpeg(benchmark::State& state) {
    const Clip480& clip = Clip480::Get();
    if (!clip.error.empty()) {
        state.SkipWithError(clip.error.c_str());
        return;
    }
    // FFmpeg's libraries are loaded before the clock starts, as the reference's loading is
    // subtracted with its set-up; the player's opening, probing and decoder set-up are counted.
    MediaModule::Codecs();
    std::ifstream in(clip.path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const Feed feed{bytes, kFeedBursts, kClipSeconds / kSpeedUp};
    std::vector<double> ours, mainThread, same, decode, sameFlat, decodeFlat, setup, decodeSetups;
    std::vector<double> sameRatio, decodeRatio, sameFlatRatio, decodeFlatRatio;
    uint64_t presented = 0, dropped = 0;
    int threads = 0;
    // The machine's speed drifts within an iteration too: every other iteration runs the
    // references first, so that the drift does not always count against the same side.
    bool oursFirst = true;
    for (auto _ : state) {
        double sameAll = 0, decodeAll = 0, sameFlatAll = 0, decodeFlatAll = 0;
        double sameSetup = 0, decodeSetup = 0;
        auto references = [&] {
            sameAll = ChildCpuSeconds(FfmpegCommand(clip.path, threads, true, true, false), &feed);
            decodeAll =
                ChildCpuSeconds(FfmpegCommand(clip.path, threads, false, true, false), &feed);
            sameFlatAll = ChildCpuSeconds(FfmpegCommand(clip.path, threads, true, false, false));
            decodeFlatAll = ChildCpuSeconds(FfmpegCommand(clip.path, threads, false, false, false));
            sameSetup = ChildCpuSeconds(FfmpegCommand(clip.path, threads, true, false, true));
            decodeSetup = ChildCpuSeconds(FfmpegCommand(clip.path, threads, false, false, true));
            return std::min({sameAll, decodeAll, sameFlatAll, decodeFlatAll, sameSetup,
                             decodeSetup}) >= 0;
        };
        // The player's decoder threads are known once it has played (the first iteration
        // always plays first).
        if (!oursFirst && !references()) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        PlayerRig rig;
        rig.player->url = "file://" + clip.path;
        const double cpu0 = ProcessCpuSeconds();
        const double main0 = ThreadCpuSeconds();
        const auto wall0 = WallClock::now();
        rig.player->Play();
        const double step = rig.engine->options().fixedDeltaTime;
        for (int frame = 1; rig.ended == 0; ++frame) {
            rig.engine->Step();
            if (threads == 0 && rig.desktop()) threads = rig.desktop()->videoThreads();
            std::this_thread::sleep_until(
                wall0 + std::chrono::duration_cast<WallClock::duration>(
                            std::chrono::duration<double>(frame * step / kSpeedUp)));
            if (frame > 60 * (kClipSeconds + 30)) {
                state.SkipWithError("the clip never ended");
                return;
            }
        }
        const double oursCpu = ProcessCpuSeconds() - cpu0;
        mainThread.push_back(ThreadCpuSeconds() - main0);
        presented += rig.presented();
        dropped += rig.desktop()->framesDropped();
        if (threads <= 0) {
            state.SkipWithError("the player reported no decoder threads");
            return;
        }
        if (oursFirst && !references()) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        oursFirst = !oursFirst;
        ours.push_back(oursCpu);
        same.push_back(sameAll);
        decode.push_back(decodeAll);
        sameFlat.push_back(sameFlatAll);
        decodeFlat.push_back(decodeFlatAll);
        setup.push_back(sameSetup);
        decodeSetups.push_back(decodeSetup);
    }
    // Set-up is taken away as the median of every run's: one slow set-up run would otherwise
    // shrink its reference and swell that run's ratio.
    const double sameSetupCpu = Median(setup), decodeSetupCpu = Median(decodeSetups);
    for (size_t i = 0; i < ours.size(); ++i) {
        same[i] -= sameSetupCpu;
        decode[i] -= decodeSetupCpu;
        sameFlat[i] -= sameSetupCpu;
        decodeFlat[i] -= decodeSetupCpu;
        sameRatio.push_back(ours[i] / same[i]);
        decodeRatio.push_back(ours[i] / decode[i]);
        sameFlatRatio.push_back(ours[i] / sameFlat[i]);
        decodeFlatRatio.push_back(ours[i] / decodeFlat[i]);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["ours_cpu_s"] = Median(ours);
    // The game loop's share: frames, the pictures converted and handed over, the sound pulled,
    // the pacing sleeps.
    state.counters["ours_main_thread_cpu_s"] = Median(mainThread);
    state.counters["ffmpeg_cpu_s"] = Median(same);
    state.counters["ffmpeg_decode_cpu_s"] = Median(decode);
    state.counters["ffmpeg_flat_cpu_s"] = Median(sameFlat);
    state.counters["ffmpeg_flat_decode_cpu_s"] = Median(decodeFlat);
    state.counters["ffmpeg_setup_cpu_s"] = Median(setup);
    state.counters["cpu_ratio"] = Median(sameRatio);
    state.counters["cpu_ratio_min"] = *std::min_element(sameRatio.begin(), sameRatio.end());
    state.counters["cpu_ratio_max"] = *std::max_element(sameRatio.begin(), sameRatio.end());
    state.counters["decode_ratio"] = Median(decodeRatio);
    state.counters["decode_ratio_min"] = *std::min_element(decodeRatio.begin(), decodeRatio.end());
    state.counters["decode_ratio_max"] = *std::max_element(decodeRatio.begin(), decodeRatio.end());
    state.counters["flat_cpu_ratio"] = Median(sameFlatRatio);
    state.counters["flat_decode_ratio"] = Median(decodeFlatRatio);
    state.counters["runs"] = n;
    state.counters["threads"] = threads;
    state.counters["feed_bursts"] = kFeedBursts;
    state.counters["presented"] = static_cast<double>(presented) / n;
    state.counters["dropped"] = static_cast<double>(dropped) / n;
}
BENCHMARK(BM_VideoDecodePresent480p_vsFfmpeg)->Iterations(7)->Unit(benchmark::kMillisecond);

// From Play on a clip in the data folder to its first picture in the target texture; frames
// are stepped back to back. With range(0) = 1 the clip was prepared beforehand.
void BM_VideoPlayToFirstFrame_Cached(benchmark::State& state) {
    const Clip480& clip = Clip480::Get();
    if (!clip.error.empty()) {
        state.SkipWithError(clip.error.c_str());
        return;
    }
    PlayerRig rig;
    const auto cached = rig.dataDir / "clip480.mp4";
    std::filesystem::copy_file(clip.path, cached);
    rig.player->url = "file://" + cached.string();
    const bool preparedFirst = state.range(0) == 1;
    int frames = 0;
    for (auto _ : state) {
        rig.player->Stop();
        rig.engine->Step();
        if (preparedFirst) {
            rig.player->Prepare();
            while (!rig.player->isPrepared()) rig.engine->Step();
        }
        const auto t0 = WallClock::now();
        rig.player->Play();
        while (rig.presented() == 0) {
            rig.engine->Step();
            ++frames;
            if (WallClock::now() - t0 > std::chrono::seconds(10)) {
                state.SkipWithError("no picture within 10 s");
                return;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(WallClock::now() - t0).count());
    }
    state.counters["frames_stepped"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_VideoPlayToFirstFrame_Cached)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
