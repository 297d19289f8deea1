#include <gtest/gtest.h>

#include <filesystem>

#include "content/VideoAsset.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "unit/lessons/StoryFixture.h"
#include "unit/util/FileSizeLimit.h"

namespace {

constexpr int kPackaged = 4, kF = 5, kZ = 25;  // E is in the pack; F and Z come from the server

class HostileDownloadTest : public StoryFixture {
  protected:
    bool CardShown() const { return vm->retryCard && vm->retryCard->activeSelf(); }
    void TapRetry() { vm->btnVideoArea->Invoke(); }

    // The clip failed: nothing at its path nor beside it, the cover and the card stand.
    void ExpectFailedCleanly(const std::string& name) {
        ASSERT_TRUE(StepUntil([&] { return !vm->IsDownloading(); }));
        EXPECT_FALSE(ClipCache::IsCached(name));
        EXPECT_EQ(FilesOf(name), std::vector<std::string>{});
        Frames(10);
        EXPECT_FALSE(player().isPlaying());
        EXPECT_TRUE(CoverShown());
        EXPECT_TRUE(CardShown());
        EXPECT_FALSE(ProgressShown());
    }
    // Once the server is healthy, a tap on the card fetches the clip and plays it.
    void ExpectRetryPlays(const std::string& name) {
        server->SetFault(ContentServer::Fault::None);
        TapRetry();
        EXPECT_FALSE(CardShown());
        ASSERT_TRUE(StepUntil([&] { return PlaysFile(name); }));
        EXPECT_TRUE(CachedWhole(name));
        Frames(30);  // the cover goes a moment after the clip is prepared
    }
};

TEST_F(HostileDownloadTest, HostileServersLeaveNothingAndTheCardTriesAgain) {
    Serve();
    for (auto fault : {ContentServer::Fault::CutShort, ContentServer::Fault::Portal,
                       ContentServer::Fault::Endless, ContentServer::Fault::Longer,
                       ContentServer::Fault::RedirectScheme, ContentServer::Fault::Error500}) {
        SCOPED_TRACE(ContentServer::FaultName(fault));
        std::filesystem::remove(ClipCache::PathOf("letter_z.mp4"));
        server->SetFault(fault);
        vm->PlayVideoLevel(kZ);
        ExpectFailedCleanly("letter_z.mp4");
        ExpectRetryPlays("letter_z.mp4");
    }
}

TEST_F(HostileDownloadTest, AFullDiskLeavesNothingAndTheCardTriesAgain) {
    Serve();
    {
        FileSizeLimit limit(1024);
        vm->PlayVideoLevel(kZ);
        ExpectFailedCleanly("letter_z.mp4");
    }
    EXPECT_TRUE(Logged("Clip letter_z.mp4 could not be cached"));
    ExpectRetryPlays("letter_z.mp4");
}

// A cached clip of the wrong size, or one the player cannot open, is removed and fetched again.
TEST_F(HostileDownloadTest, ADamagedCachedClipIsFetchedAgain) {
    Serve();
    const std::string whole = *Files::ReadAllBytes(ServerFile("letter_z.mp4"));
    size_t asked = 0;
    for (const std::string& damaged :
         {whole.substr(0, whole.size() / 2), std::string(whole.size(), 'x')}) {
        SCOPED_TRACE(damaged.size());
        ASSERT_TRUE(ClipCache::Store("letter_z.mp4", damaged, nullptr));
        vm->PlayVideoLevel(kZ);
        ASSERT_TRUE(StepUntil([&] { return PlaysFile("letter_z.mp4"); }));
        EXPECT_EQ(Requests("letter_z.mp4"), ++asked);
        EXPECT_TRUE(CachedWhole("letter_z.mp4"));
        EXPECT_TRUE(Logged("Clip letter_z.mp4 was damaged"));
    }
    // Healthy now: played from the cache without asking.
    vm->PlayVideoLevel(kZ);
    ASSERT_TRUE(StepUntil([&] { return PlaysFile("letter_z.mp4"); }));
    EXPECT_EQ(Requests("letter_z.mp4"), asked);
}

// Each clip start used to stop the prefetch pass and start it over, abandoning the file it was
// fetching; it now goes on, so a slow link gets each file once.
TEST_F(HostileDownloadTest, ThePrefetchPassGoesOnFromWhereItIs) {
    Serve(ContentServer::Fault::Slow);
    vm->PlayVideoLevel(kPackaged);
    ASSERT_TRUE(StepUntil([&] { return Requests("letter_f.mp4") == 1; }, 5));
    Frames(2);
    vm->PlayVideoLevel(kPackaged);
    Frames(2);
    vm->PlayVideoLevel(kPackaged);
    ASSERT_TRUE(StepUntil([&] { return ClipCache::IsCached("letter_f.mp4"); }));
    EXPECT_EQ(Requests("letter_f.mp4"), 1u);
    EXPECT_TRUE(CachedWhole("letter_f.mp4"));
    vm->PlayVideoLevel(kF);
    ASSERT_TRUE(StepUntil([&] { return PlaysFile("letter_f.mp4"); }, 2));
}

TEST_F(HostileDownloadTest, TheCacheKeepsAFreeSpaceReserve) {
    std::string why;
    EXPECT_TRUE(ClipCache::HasRoomFor(1, &why)) << why;
    EXPECT_FALSE(ClipCache::HasRoomFor(1ll << 60, &why));
    EXPECT_NE(why.find("kept free"), std::string::npos) << why;
    // Every clip the server holds is declared with its size and hash.
    for (const auto& [name, clip] : vm->videoAsset->serverFiles) {
        EXPECT_EQ(clip.bytes,
                  static_cast<long long>(Files::ReadAllBytes(ServerFile(name))->size()));
        EXPECT_EQ(clip.sha256.size(), 64u) << name;
    }
}

}  // namespace
