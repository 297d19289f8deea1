// Many randomised runs of clip downloads that go wrong: a body cut short, error statuses, a
// server that is down, a stalled transfer abandoned by another choice, a pass restart or a
// scene change, the app killed mid-transfer and mid-write, a write that meets a file-size limit
// and a read-only data folder. After each run no file at a cache path is partial, and the next
// start of the clip fetches it again (unless it got cached whole) and plays it.
//
//   GLYPHIE_DOWNLOAD_SEED  first seed (default 1); run i uses seed + i, and its mode
//   GLYPHIE_DOWNLOAD_RUNS  number of runs (default 60)
//
// A failing run prints its seed; GLYPHIE_DOWNLOAD_SEED=<seed> GLYPHIE_DOWNLOAD_RUNS=1 replays it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "lessons/AutoDownloadAllVideo.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "testkit/server/ContentServer.h"
#include "tests/downloads/ChildApp.h"
#include "tests/downloads/ReadOnlyFolder.h"
#include "tests/downloads/StoryWorld.h"
#include "unit/util/FileSizeLimit.h"
#include "unit/util/TempDir.h"

namespace fs = std::filesystem;

namespace {

enum class Mode {
    Truncate,
    Error500,
    NotFound,
    Down,
    StallSwitch,
    KillTransfer,
    KillWrite,
    SizeLimit,
    ReadOnly
};
constexpr Mode kModes[] = {Mode::Truncate,  Mode::Error500,    Mode::NotFound,
                           Mode::Down,      Mode::StallSwitch, Mode::KillTransfer,
                           Mode::KillWrite, Mode::SizeLimit,   Mode::ReadOnly};
const char* Name(Mode m) {
    static const char* names[] = {"truncate",       "error500",     "notfound",
                                  "down",           "stall+switch", "kill mid-transfer",
                                  "kill mid-write", "size limit",   "read-only folder"};
    return names[static_cast<int>(m)];
}

// Which routine fetches the clip.
enum class Route { Single, Prefetch, Full, Background };
const char* Name(Route r) {
    static const char* names[] = {"single-clip", "prefetch", "full pass", "background pass"};
    return names[static_cast<int>(r)];
}

// How a stalled transfer is abandoned.
enum class Abandon { OtherClip, PassRestart, LeaveScene };
const char* Name(Abandon a) {
    static const char* names[] = {"another clip", "pass restart", "scene change"};
    return names[static_cast<int>(a)];
}

constexpr int kFirstServed = 5, kLastServed = 25;  // letter_f .. letter_z; 0..4 are packaged

// Everything a run does, drawn from its seed up front so that its description is complete.
struct Plan {
    uint64_t seed = 0;
    Mode mode = Mode::Truncate;
    Route route = Route::Single;
    Abandon abandon = Abandon::OtherClip;
    int clip = kLastServed;
    std::vector<int> uncached;  // the clip first, then others, in list order after it
    int other = 0;              // the clip chosen instead (OtherClip)
    std::vector<int> restart;   // the list the pass restarts with (PassRestart)
    int framesBefore = 0;       // frames between the clip's request and the abandonment
    long limit = 0;             // bytes (SizeLimit, KillWrite)
    int killAfterMs = 0;        // KillTransfer
    bool slow = false;          // KillTransfer: a slow transfer instead of a stalled one

    std::string Describe() const {
        std::ostringstream s;
        s << "seed " << seed << ": " << Name(mode) << ", " << Name(route) << ", clip " << clip
          << ", uncached {";
        for (size_t i = 0; i < uncached.size(); ++i) s << (i ? "," : "") << uncached[i];
        s << "}";
        if (mode == Mode::StallSwitch) {
            s << ", abandoned by " << Name(abandon) << " after " << framesBefore << " frames";
            if (abandon == Abandon::OtherClip) s << " (clip " << other << ")";
        }
        if (limit) s << ", limit " << limit << " bytes";
        if (mode == Mode::KillTransfer)
            s << ", killed " << killAfterMs << " ms after the request" << (slow ? " (slow)" : "");
        return s.str();
    }
};

// The bytes of every served clip, by name.
const std::map<std::string, std::string>& Served() {
    static const std::map<std::string, std::string> files = [] {
        std::map<std::string, std::string> m;
        for (const auto& e : fs::directory_iterator(StoryWorld::ServerRoot()))
            if (e.path().extension() == ".mp4")
                m[e.path().filename().string()] = *Files::ReadAllBytes(e.path().string());
        return m;
    }();
    return files;
}

std::string FileOf(int clip) {
    return std::string("letter_") + static_cast<char>('a' + clip) + ".mp4";
}

Plan MakePlan(uint64_t seed) {
    std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + 1);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Plan p;
    p.seed = seed;
    p.mode = kModes[seed % std::size(kModes)];
    p.clip = pick(kFirstServed, kLastServed);
    p.uncached = {p.clip};
    for (int extra = pick(0, 2); extra > 0; --extra) {
        const int c = pick(kFirstServed, kLastServed);
        if (std::find(p.uncached.begin(), p.uncached.end(), c) == p.uncached.end())
            p.uncached.push_back(c);
    }
    std::sort(p.uncached.begin() + 1, p.uncached.end());
    const bool child = p.mode == Mode::KillTransfer || p.mode == Mode::KillWrite;
    p.route = static_cast<Route>(pick(0, child ? 2 : 3));
    p.abandon = static_cast<Abandon>(pick(0, 2));
    if (p.mode == Mode::StallSwitch) {
        // A pass is abandoned by its restart; the single-clip routine by another choice.
        if (p.route == Route::Background) p.route = Route::Single;
        if (p.abandon == Abandon::OtherClip && p.route != Route::Single) p.route = Route::Single;
        if (p.abandon == Abandon::PassRestart && p.route == Route::Single)
            p.route = pick(0, 1) ? Route::Prefetch : Route::Full;
    }
    do p.other = pick(0, kLastServed);
    while (p.other == p.clip);
    for (int n = pick(0, 3); n > 0; --n) {
        const int c = pick(kFirstServed, kLastServed);
        if (c != p.clip) p.restart.push_back(c);
    }
    p.framesBefore = pick(0, 12);
    const long size = static_cast<long>(Served().at(FileOf(p.clip)).size());
    // Above the other files the app writes meanwhile (the store's prefs.json).
    if (p.mode == Mode::SizeLimit) p.limit = pick(0, static_cast<int>(size) - 1);
    if (p.mode == Mode::KillWrite) p.limit = pick(4096, static_cast<int>(size) - 1);
    p.killAfterMs = pick(0, 150);
    p.slow = pick(0, 2) == 0;
    return p;
}

class DownloadRun {
  public:
    explicit DownloadRun(const Plan& plan) : plan_(plan), name_(FileOf(plan.clip)) {}

    void Run() {
        Precache();
        server_ = std::make_unique<ContentServer>(StoryWorld::ServerRoot());
        ASSERT_GT(server_->Start(0), 0);
        if (plan_.mode == Mode::KillTransfer || plan_.mode == Mode::KillWrite) {
            ASSERT_NO_FATAL_FAILURE(RunChild());
            ASSERT_NO_FATAL_FAILURE(Launch());
        } else {
            ASSERT_NO_FATAL_FAILURE(Launch());
            ASSERT_NO_FATAL_FAILURE(RunInProcess());
        }
        ASSERT_NO_FATAL_FAILURE(CheckCache());
        ASSERT_NO_FATAL_FAILURE(NextStart());
    }

  private:
    // Every served clip but the run's uncached ones is in the cache already, as after earlier
    // downloads, so that the passes a run starts only have those to fetch.
    void Precache() {
        std::set<std::string> skip;
        for (int c : plan_.uncached) skip.insert(FileOf(c));
        for (const auto& [name, bytes] : Served())
            if (!skip.count(name))
                fs::copy_file(StoryWorld::ServerRoot() + "/" + name, dir_ / name);
    }

    void Launch() {
        std::string error;
        ASSERT_TRUE(world_.Launch(dir_.Path(), server_->BaseUrl(), plan_.seed, &error)) << error;
    }

    size_t Requests(const std::string& name) const {
        size_t n = 0;
        for (const auto& p : server_->RequestedPaths()) n += p == "/" + name;
        return n;
    }
    bool WaitForRequest(const std::string& name, size_t before, double seconds) {
        return world_.StepUntil([&] { return Requests(name) > before; }, seconds);
    }

    void StartRoute() {
        VideoManager* vm = world_.vm();
        switch (plan_.route) {
            case Route::Single:
                vm->PlayVideoLevel(plan_.clip);
                break;
            case Route::Prefetch:
                vm->StartRequestData(world_.Records(plan_.uncached));
                break;
            case Route::Full:
                vm->StartDownloadFullVideo(world_.Records(plan_.uncached));
                break;
            case Route::Background:
                GameObject::Create("AutoDownloadAllVideo")->AddComponent<AutoDownloadAllVideo>();
                break;
        }
    }

    void RunInProcess() {
        using F = ContentServer::Fault;
        switch (plan_.mode) {
            case Mode::Truncate:
                server_->SetFault(F::Truncate);
                break;
            case Mode::Error500:
                server_->SetFault(F::Error500);
                break;
            case Mode::NotFound:
                server_->SetFault(F::NotFound);
                break;
            case Mode::StallSwitch:
                server_->SetFault(F::Stall);
                return StallAndAbandon();
            case Mode::Down: {
                // The port refuses connections once its server has stopped.
                auto gone = std::make_unique<ContentServer>(StoryWorld::ServerRoot());
                ASSERT_GT(gone->Start(0), 0);
                gone->Stop();
                world_.Point(gone->BaseUrl());
                break;
            }
            default:
                break;
        }
        std::optional<FileSizeLimit> limit;
        std::optional<ReadOnlyFolder> readOnly;
        if (plan_.mode == Mode::SizeLimit) limit.emplace(static_cast<rlim_t>(plan_.limit));
        if (plan_.mode == Mode::ReadOnly) {
            readOnly.emplace(dir_.Path());
            ASSERT_TRUE(readOnly->Holds()) << "the data folder could not be made read-only";
        }
        const size_t before = Requests(name_);
        StartRoute();
        // The background pass begins after a short delay of its own.
        world_.engine().StepSeconds(0.2);
        ASSERT_TRUE(world_.Settle(20)) << "the downloads did not come to an end";
        if (plan_.mode != Mode::Down) {
            EXPECT_GT(Requests(name_), before) << "never requested";
        }
        limit.reset();
        readOnly.reset();
        EXPECT_FALSE(ClipCache::IsCached(name_)) << "a failed download left a file";
        EXPECT_FALSE(world_.PlaysFile(name_));
        EXPECT_EQ(SideFiles(), std::vector<std::string>{}) << "a failed write left a file";
        if (plan_.mode == Mode::Down) world_.Point(server_->BaseUrl());
        server_->SetFault(F::None);
    }

    void StallAndAbandon() {
        VideoManager* vm = world_.vm();
        StartRoute();
        ASSERT_TRUE(WaitForRequest(name_, 0, 10)) << "the clip was never requested";
        world_.engine().StepFrames(plan_.framesBefore);
        const VideoData* other = world_.Record(plan_.other);
        // Whether a routine that is not abandoned may still fetch the clip once released.
        bool othersMayFetch = false;
        switch (plan_.abandon) {
            case Abandon::OtherClip: {
                auto nextServed = [&](int i) {
                    const VideoData* next = world_.Record(i + 1);
                    return next && next->GlyphieClips.empty();
                };
                // The prefetch pass the first choice started goes on from where it is (a later
                // choice never restarts it), so it may still cache the clip.
                othersMayFetch = nextServed(plan_.clip);
                vm->PlayVideoLevel(plan_.other);
                break;
            }
            case Abandon::PassRestart:
                // A prefetch pass under way is not restarted: it goes on with its clip.
                othersMayFetch = plan_.route == Route::Prefetch;
                if (plan_.route == Route::Prefetch)
                    vm->StartRequestData(world_.Records(plan_.restart));
                else
                    vm->StartDownloadFullVideo(world_.Records(plan_.restart));
                break;
            case Abandon::LeaveScene:
                ASSERT_TRUE(world_.GoTo("Album"));
                break;
        }
        const size_t atSwitch = Requests(name_);
        server_->SetFault(ContentServer::Fault::None);
        bool playedAbandoned = false;
        for (int i = 0; i < 45; ++i) {
            world_.engine().Step();
            playedAbandoned = playedAbandoned || world_.PlaysFile(name_);
        }
        ASSERT_TRUE(world_.Settle(20));
        EXPECT_FALSE(playedAbandoned) << "the abandoned clip started playing";
        if (plan_.abandon == Abandon::OtherClip) {
            EXPECT_EQ(vm->NowPlay, plan_.other);
            // A clip that needs no download plays at once.
            if (!other->GlyphieClips.empty() || ClipCache::IsCached(other->youtubeURL)) {
                EXPECT_TRUE(world_.StepUntil([&] { return vm->videoPlayer->isPlaying(); }, 3))
                    << "the clip chosen instead does not play";
            }
        }
        if (!othersMayFetch && Requests(name_) == atSwitch) {
            EXPECT_FALSE(ClipCache::IsCached(name_)) << "the abandoned transfer was written";
        } else if (ClipCache::IsCached(name_)) {
            EXPECT_TRUE(Files::ReadAllBytes(ClipCache::PathOf(name_)) == Served().at(name_))
                << "a clip that was fetched on is not whole";
        }
        EXPECT_EQ(SideFiles(), std::vector<std::string>{});
        if (plan_.abandon == Abandon::LeaveScene) {
            ASSERT_TRUE(world_.GoTo("Story"));
        }
    }

    void RunChild() {
        const bool write = plan_.mode == Mode::KillWrite;
        if (!write)
            server_->SetFault(plan_.slow ? ContentServer::Fault::Slow
                                         : ContentServer::Fault::Stall);
        std::string clips;
        for (int c : plan_.uncached) clips += (clips.empty() ? "" : ",") + std::to_string(c);
        const char* routes[] = {"single", "prefetch", "full"};
        std::vector<std::string> args = {GLYPHIE_DOWNLOAD_CHILD, dir_.Path(), server_->BaseUrl(),
                                         routes[static_cast<int>(plan_.route)], clips};
        if (write) args.push_back(std::to_string(plan_.limit));
        const std::string output = dir_.Path() + ".child.txt";
        ChildApp child;
        ASSERT_TRUE(child.Start(args, output));
        int status = 0;
        if (write) {
            status = child.Wait(std::chrono::seconds(60));
        } else {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (Requests(name_) == 0 && child.Running() &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_GT(Requests(name_), 0u) << "the child never asked for the clip";
            std::this_thread::sleep_for(std::chrono::milliseconds(plan_.killAfterMs));
            child.Kill();
            status = child.Wait(std::chrono::seconds(30));
        }
        const std::string said = Files::ReadAllBytes(output).value_or("");
        std::error_code ec;
        fs::remove(output, ec);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child was not killed (status " << status << "): " << said;
        if (write) {
            EXPECT_FALSE(SideFiles().empty()) << "the kill came outside a clip's write";
        }
        server_->SetFault(ContentServer::Fault::None);
        // Only a slow transfer may have been completed and put in place before the kill.
        if (write || !plan_.slow) {
            EXPECT_FALSE(ClipCache::IsCached(name_));
        }
    }

    // No file at a cache path is partial: each is the server's file, byte for byte.
    void CheckCache() {
        for (const auto& [name, bytes] : Served()) {
            const std::string path = ClipCache::PathOf(name);
            if (!Files::Exists(path)) continue;
            EXPECT_TRUE(Files::ReadAllBytes(path) == bytes) << name << " is cached but not whole";
        }
    }

    // The next start of the clip downloads it (unless a whole file is there) and plays it.
    void NextStart() {
        const bool cached = ClipCache::IsCached(name_);
        const size_t before = Requests(name_);
        world_.vm()->PlayVideoLevel(plan_.clip);
        ASSERT_TRUE(world_.StepUntil([&] { return world_.PlaysFile(name_); }, 20))
            << "the clip does not play on its next start";
        if (cached) {
            EXPECT_EQ(Requests(name_), before);
        } else {
            EXPECT_GT(Requests(name_), before);
        }
        EXPECT_TRUE(Files::ReadAllBytes(ClipCache::PathOf(name_)) == Served().at(name_));
        ASSERT_TRUE(world_.Settle(20));
        CheckCache();
        // Nothing half-written is kept beside a clip that is now cached whole.
        for (const auto& side : SideFiles())
            EXPECT_NE(side.rfind(name_, 0), 0u) << "left beside the cached clip: " << side;
    }

    // Files beside the clips that are not clips: what a write leaves when it is cut short.
    std::vector<std::string> SideFiles() const {
        std::vector<std::string> out;
        for (const auto& entry : dir_.Entries())
            for (const auto& [name, bytes] : Served())
                if (entry.size() > name.size() && entry.rfind(name, 0) == 0) out.push_back(entry);
        return out;
    }

    Plan plan_;
    std::string name_;
    TempDir dir_;
    std::unique_ptr<ContentServer> server_;
    StoryWorld world_;
};

uint64_t EnvNumber(const char* name, uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

TEST(InterruptedDownloads, NoPartialFileAndTheNextStartPlays) {
    Log::SetStderr(false);
    const uint64_t first = EnvNumber("GLYPHIE_DOWNLOAD_SEED", 1);
    const uint64_t runs = EnvNumber("GLYPHIE_DOWNLOAD_RUNS", 60);
    std::map<Mode, int> done;
    for (uint64_t i = 0; i < runs; ++i) {
        const Plan plan = MakePlan(first + i);
        SCOPED_TRACE(plan.Describe() + "  (replay: GLYPHIE_DOWNLOAD_SEED=" +
                     std::to_string(plan.seed) + " GLYPHIE_DOWNLOAD_RUNS=1)");
        DownloadRun run(plan);
        run.Run();
        if (HasFailure()) {
            std::printf("download run failed: %s\n", plan.Describe().c_str());
            break;
        }
        ++done[plan.mode];
    }
    Log::SetStderr(true);
    std::printf("download runs: %llu from seed %llu:", static_cast<unsigned long long>(runs),
                static_cast<unsigned long long>(first));
    for (const auto& [mode, n] : done) std::printf(" %s %d,", Name(mode), n);
    std::printf("\n");
}

}  // namespace
