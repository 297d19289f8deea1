#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "content/GlobalState.h"
#include "lessons/AutoDownloadAllVideo.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "unit/http/HttpTestSupport.h"
#include "unit/lessons/StoryFixture.h"
#include "unit/util/FileSizeLimit.h"

namespace {

constexpr int kF = 5, kY = 24, kZ = 25;  // letter_f, letter_y, letter_z (Z has no next clip)

class DownloadTest : public StoryFixture {
  protected:
};

TEST_F(DownloadTest, NamesAndPathsOfTheCache) {
    EXPECT_EQ(ClipCache::RequestUrl("http://127.0.0.1:1/clips/", "letter_f.mp4"),
              "http://127.0.0.1:1/clips/letter_f.mp4");
    EXPECT_EQ(ClipCache::PathOf("letter_f.mp4"), dir.Path() + "/letter_f.mp4");
    for (const char* bad : {"", ".", "..", "../prefs.json", "a/b.mp4", "a b.mp4", "x\\y"})
        EXPECT_EQ(ClipCache::PathOf(bad), "") << bad;
    EXPECT_FALSE(ClipCache::IsCached("../prefs.json"));
}

TEST_F(DownloadTest, PackagedClipPlaysAtOnceWithoutARequestOrProgress) {
    Serve();
    vm->PlayVideoLevel(1);
    EXPECT_FALSE(ProgressShown());
    ASSERT_TRUE(StepUntil([&] { return player().isPlaying(); }, 1));
    EXPECT_EQ(player().source, VideoSource::VideoClip);
    EXPECT_EQ(server->RequestCount(), 0u);
}

// The bar fills while the clip downloads; the clip then plays from the new file, and its next
// start plays from the file without asking the server.
TEST_F(DownloadTest, UncachedClipDownloadsWithProgressThenPlaysFromTheCache) {
    Serve(ContentServer::Fault::Slow);
    vm->PlayVideoLevel(kZ);
    EXPECT_TRUE(ProgressShown());
    EXPECT_TRUE(CoverShown());
    float last = 0;
    bool between = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            const float fill = vm->progressBar->fillAmount;
            EXPECT_GE(fill, last);
            between = between || (fill > 0 && fill < 1);
            last = fill;
            return !vm->IsDownloading();
        },
        20));
    EXPECT_TRUE(between);
    EXPECT_FALSE(ProgressShown());
    EXPECT_TRUE(CachedWhole("letter_z.mp4"));
    EXPECT_TRUE(Logged(ClipCache::PathOf("letter_z.mp4")));
    ASSERT_TRUE(StepUntil([&] { return PlaysFile("letter_z.mp4"); }, 1));
    EXPECT_FALSE(CoverShown());
    EXPECT_EQ(Requests("letter_z.mp4"), 1u);

    vm->PlayVideoLevel(kZ);
    EXPECT_FALSE(ProgressShown());
    ASSERT_TRUE(StepUntil([&] { return PlaysFile("letter_z.mp4"); }, 1));
    EXPECT_EQ(Requests("letter_z.mp4"), 1u);
}

// An error status or a body cut short: nothing is written, the clip stays under its cover, and
// a later start asks the server again.
TEST_F(DownloadTest, FailedTransferWritesNothingAndALaterStartTriesAgain) {
    Serve();
    size_t asked = 0;
    for (auto fault : {ContentServer::Fault::Error500, ContentServer::Fault::NotFound,
                       ContentServer::Fault::Truncate}) {
        SCOPED_TRACE(ContentServer::FaultName(fault));
        server->SetFault(fault);
        vm->PlayVideoLevel(kZ);
        ASSERT_TRUE(StepUntil([&] { return !vm->IsDownloading(); }));
        EXPECT_EQ(Requests("letter_z.mp4"), ++asked);
        EXPECT_FALSE(ClipCache::IsCached("letter_z.mp4"));
        EXPECT_EQ(FilesOf("letter_z.mp4"), std::vector<std::string>{});
        EXPECT_FALSE(ProgressShown());
        Frames(30);
        EXPECT_FALSE(player().isPlaying());
        EXPECT_TRUE(CoverShown());
    }
    server->SetFault(ContentServer::Fault::None);
    vm->PlayVideoLevel(kZ);
    ASSERT_TRUE(StepUntil([&] { return PlaysFile("letter_z.mp4"); }));
    EXPECT_EQ(Requests("letter_z.mp4"), asked + 1);
    EXPECT_TRUE(CachedWhole("letter_z.mp4"));
}

// A new choice while a clip is still downloading: the first never plays nor lands in the cache.
TEST_F(DownloadTest, AnotherChoiceWhileDownloadingDropsTheFirstClip) {
    Serve(ContentServer::Fault::Stall);
    vm->PlayVideoLevel(kZ);
    ASSERT_TRUE(StepUntil([&] { return Requests("letter_z.mp4") == 1; }, 5));
    vm->PlayVideoLevel(0);  // packaged
    EXPECT_FALSE(ProgressShown());
    server->SetFault(ContentServer::Fault::None);
    ASSERT_TRUE(StepUntil([&] { return player().isPlaying(); }, 2));
    Frames(60);
    EXPECT_EQ(player().source, VideoSource::VideoClip);
    EXPECT_FALSE(ClipCache::IsCached("letter_z.mp4"));

    server->SetFault(ContentServer::Fault::Stall);
    vm->PlayVideoLevel(kZ);
    Frames(5);
    vm->PlayVideoLevel(kY);
    server->SetFault(ContentServer::Fault::None);
    ASSERT_TRUE(StepUntil([&] { return PlaysFile("letter_y.mp4"); }));
    Frames(60);
    EXPECT_TRUE(PlaysFile("letter_y.mp4"));
    EXPECT_EQ(vm->NowPlay, kY);
}

// Disk full or a file that may not grow: nothing lands at the cache path, the error is logged
// and the clip stays under its cover, as after a failed download.
TEST_F(DownloadTest, FailedWriteLeavesNothingAndTheCoverStays) {
    Serve();
    {
        FileSizeLimit limit(1024);
        vm->PlayVideoLevel(kZ);
        ASSERT_TRUE(StepUntil([&] { return !vm->IsDownloading(); }));
    }
    EXPECT_FALSE(ClipCache::IsCached("letter_z.mp4"));
    EXPECT_EQ(FilesOf("letter_z.mp4"), std::vector<std::string>{});
    EXPECT_TRUE(Logged("Clip letter_z.mp4 could not be cached"));
    Frames(30);
    EXPECT_FALSE(player().isPlaying());
    EXPECT_TRUE(CoverShown());

    vm->PlayVideoLevel(kZ);
    ASSERT_TRUE(StepUntil([&] { return PlaysFile("letter_z.mp4"); }));
    EXPECT_TRUE(CachedWhole("letter_z.mp4"));
}

// A process killed in the middle of writing a clip leaves at most a torn side file, never a
// file at the cache path: the clip is fetched again and cached whole.
TEST_F(DownloadTest, WriteKilledHalfWayIsNeverTrusted) {
    const std::string body = httptest::Bytes(96 * 1024, 3);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit core{0, 0};
        setrlimit(RLIMIT_CORE, &core);
        rlimit size{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &size);
        std::signal(SIGXFSZ, SIG_DFL);  // killed by the kernel at the 4097th byte
        ClipCache::Store("letter_z.mp4", body, nullptr);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_FALSE(ClipCache::IsCached("letter_z.mp4"));
    const auto torn = FilesOf("letter_z.mp4");
    ASSERT_EQ(torn.size(), 1u);  // the side file of the write, with what got written
    EXPECT_NE(torn[0], "letter_z.mp4");
    EXPECT_EQ(std::filesystem::file_size(dir / torn[0]), 4096u);

    Serve();
    vm->PlayVideoLevel(kZ);
    ASSERT_TRUE(StepUntil([&] { return PlaysFile("letter_z.mp4"); }));
    EXPECT_EQ(Requests("letter_z.mp4"), 1u);
    EXPECT_TRUE(CachedWhole("letter_z.mp4"));
}

TEST_F(DownloadTest, EveryPassSkipsEmptyNamesAndCachedFiles) {
    Serve();
    // Of the declared size, so that it counts as cached.
    const std::string here(Files::ReadAllBytes(ServerFile("letter_g.mp4"))->size(), 'h');
    ASSERT_TRUE(ClipCache::Store("letter_g.mp4", here, nullptr));
    std::vector<VideoData> list(3);
    list[0].youtubeURL = "";
    list[1].youtubeURL = "letter_g.mp4";
    list[2].youtubeURL = "letter_h.mp4";
    vm->StartDownloadFullVideo(list);
    ASSERT_TRUE(StepUntil([&] { return ClipCache::IsCached("letter_h.mp4"); }));
    EXPECT_EQ(server->RequestedPaths(), std::vector<std::string>{"/letter_h.mp4"});
    EXPECT_EQ(Files::ReadAllBytes(ClipCache::PathOf("letter_g.mp4")), here);
    EXPECT_TRUE(Logged("down letter_g.mp4"));
}

}  // namespace

namespace {

// The background pass names packaged clips by their position in the list (the placeholder at
// position 5 moves F to position 6) and fetches what is missing.
TEST_F(DownloadTest, BackgroundPassLogsPackagedClipsByPositionAndFillsTheCache) {
    Serve();
    GlobalState::instance->url = server->BaseUrl();
    GameObject::Create("AutoDownloadAllVideo")->AddComponent<AutoDownloadAllVideo>();
    Seconds(0.1);
    EXPECT_FALSE(Logged("index 0 has GlyphieClips"));
    ASSERT_TRUE(StepUntil([&] { return ClipCache::IsCached("letter_z.mp4"); }));
    EXPECT_TRUE(Logged("index 4 has GlyphieClips"));
    EXPECT_FALSE(Logged("index 5 has GlyphieClips"));
    EXPECT_TRUE(CachedWhole("letter_f.mp4"));
    EXPECT_EQ(Requests("letter_f.mp4"), 1u);
}

}  // namespace

namespace {

// The pass the parents' corner asks for: offline it fetches nothing and says so; asked again
// once the server answers, it counts every clip in and ends done; a clip the server refuses is
// counted as failed while the rest arrive. One pass runs at a time.
TEST_F(DownloadTest, DownloadAllNowReportsProgressAndHowItEnded) {
    using Outcome = ClipDownloadProgress::Outcome;
    Serve(ContentServer::Fault::Slow);
    GlobalState::instance->url = server->BaseUrl();
    auto* pass = GameObject::Create("AutoDownloadAllVideo")->AddComponent<AutoDownloadAllVideo>();
    ASSERT_EQ(ClipDownloads::Current(), pass);
    engine().http().SetOffline(true);
    Seconds(0.2);
    ASSERT_TRUE(StepUntil([&] { return !pass->Progress().running; }));
    const ClipDownloadProgress offline = pass->Progress();
    EXPECT_EQ(offline.outcome, Outcome::Offline);
    EXPECT_GT(offline.failed, 0);
    EXPECT_EQ(offline.ready + offline.failed, offline.total);
    EXPECT_LT(offline.Fraction(), 1.f);

    engine().http().SetOffline(false);
    pass->DownloadAllNow();
    pass->DownloadAllNow();  // the running pass goes on
    float last = 0;
    bool between = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            const ClipDownloadProgress& p = pass->Progress();
            EXPECT_GE(p.Fraction(), last);
            last = p.Fraction();
            between = between || (p.running && p.current > 0 && p.current < 1);
            return !p.running;
        },
        60));
    EXPECT_TRUE(between);
    EXPECT_EQ(pass->Progress().outcome, Outcome::Done);
    EXPECT_EQ(pass->Progress().ready, offline.total);
    EXPECT_EQ(pass->Progress().Fraction(), 1.f);
    EXPECT_EQ(Requests("letter_z.mp4"), 1u);

    // A clip removed from the cache and refused by the server: the others stay, one fails.
    ClipCache::Discard("letter_z.mp4", "test");
    ClipCache::Discard("letter_y.mp4", "test");
    server->SetFault(ContentServer::Fault::NotFound);
    pass->DownloadAllNow();
    ASSERT_TRUE(StepUntil([&] { return !pass->Progress().running; }));
    EXPECT_EQ(pass->Progress().failed, 2);
    EXPECT_EQ(pass->Progress().outcome, Outcome::Failed);  // the server answered
    pass->Recount();
    EXPECT_EQ(pass->Progress().ready, offline.total - 2);
}

}  // namespace
