#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/Files.h"
#include "unit/lessons/StoryFixture.h"
#include "unit/support/NginxServer.h"

namespace {

constexpr int kZ = 25;  // letter_z, not packaged

// The pack's server folder is a plain folder: Debian's nginx serves it as our content server
// does, and the app downloads a clip from it and plays it.
class StaticWebServerTest : public StoryFixture {};

TEST_F(StaticWebServerTest, NginxServesTheClipsThatTheAppDownloadsAndPlays) {
    if (NginxServer::Binary().empty()) GTEST_SKIP() << "nginx is not installed (nginx-light)";
    NginxServer nginx(Assets() + "/server");
    ASSERT_TRUE(nginx.Running()) << nginx.ErrorLog();

    const std::string clip = Files::ReadAllBytes(ServerFile("letter_z.mp4")).value_or("");
    ASSERT_FALSE(clip.empty());
    httplib::Client cli("127.0.0.1", nginx.Port());
    auto whole = cli.Get("/letter_z.mp4");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->get_header_value("Content-Type"), "video/mp4");
    EXPECT_EQ(whole->get_header_value("Content-Length"), std::to_string(clip.size()));
    auto part = cli.Get("/letter_z.mp4", {{"Range", "bytes=-100"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_TRUE(part->body == clip.substr(clip.size() - 100));

    vm->videoURL = nginx.BaseUrl();
    vm->PlayVideoLevel(kZ);
    ASSERT_TRUE(StepUntil([&] { return !vm->IsDownloading(); }, 20));
    EXPECT_TRUE(Files::ReadAllBytes(ClipCache::PathOf("letter_z.mp4")) == clip);
    EXPECT_TRUE(StepUntil([&] { return PlaysFile("letter_z.mp4"); }, 2));
    EXPECT_FALSE(CoverShown());
}

}  // namespace
