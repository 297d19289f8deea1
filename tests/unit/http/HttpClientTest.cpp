/*
 * Exercises the life of an HTTP request held in memory: start, progress, success, and the ways it
 * can fail or be given up. Get hands back a shared request at once, and repeated calls to Poll on
 * the client move it forward until IsDone. Most tests leave that loop to Drive; those that need to
 * act or measure in the middle of a transfer poll by hand. The server's fault setting shapes each
 * answer, and its record of requests shows what really reached it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/HttpClient.h"
#include "tests/unit/http/HttpTestSupport.h"

using Fault = ContentServer::Fault;
using httptest::Drive;

namespace {

// The client is declared after the server and so is destroyed before it, which ends open transfers
// while the server still runs.
class HttpClientTest : public ::testing::Test {
  protected:
    httptest::ServedRoot served;
    HttpClient client;

    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server
    // that did not start.
    void SetUp() override { ASSERT_GT(served.port, 0); }
};

TEST_F(HttpClientTest, PlainGetDeliversTheFileWithFullProgress) {
    auto req = client.Get(served.Url("clip.mp4"));
    // Nothing has polled yet, so the request must be pending but already counted as in flight.
    EXPECT_FALSE(req->IsDone());
    EXPECT_TRUE(client.HasTransfersInFlight());
    Drive(client, *req);
    ASSERT_EQ(req->Result(), HttpResult::Success) << req->Error();
    EXPECT_EQ(req->Status(), 200);
    EXPECT_EQ(req->Error(), "");
    EXPECT_EQ(req->DownloadProgress(), 1.f);
    EXPECT_TRUE(req->Body() == served.clip);
    EXPECT_FALSE(client.HasTransfersInFlight());
    EXPECT_EQ(served.server.RequestedPaths(), std::vector<std::string>{"/clip.mp4"});
}

// A slow transfer spans many frames: polls keep coming back, progress climbs through values
// between 0 and 1 without going backwards, and ends at exactly 1.
TEST_F(HttpClientTest, SlowTransferKeepsThePollLoopStepping) {
    served.server.SetFault(Fault::Slow);
    auto req = client.Get(served.Url("clip.mp4"));
    std::vector<float> seen;
    int pollsInFlight = 0;
    // Polls by hand instead of through Drive because progress has to be sampled after each step.
    // The bound of 30000 rounds keeps a hang from blocking the run.
    for (int i = 0; i < 30000 && !req->IsDone(); ++i) {
        client.Poll();
        if (client.HasTransfersInFlight()) ++pollsInFlight;
        seen.push_back(req->DownloadProgress());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(req->Result(), HttpResult::Success) << req->Error();
    EXPECT_TRUE(req->Body() == served.clip);
    EXPECT_EQ(req->DownloadProgress(), 1.f);
    // ~96 KB at ~200 KB/s is about half a second of polls at most 1 ms apart.
    EXPECT_GT(pollsInFlight, 50);
    // Equal neighbours count as sorted, so polls that bring no new bytes are fine; a step
    // backwards fails.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](float p) { return p > 0.f && p < 1.f; }));
    // With the samples sorted the first is the smallest, so this one check keeps them all from
    // being negative.
    EXPECT_GE(seen.front(), 0.f);
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// hold no spaces or dashes.
struct ErrorCase {
    const char* name;
    Fault fault;
    const char* file;
    long status;
};

// The first base brings the server and client, the second brings GetParam().
class HttpErrorStatusTest : public HttpClientTest,
                            public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(HttpErrorStatusTest, ErrorStatusIsAProtocolErrorWithoutBody) {
    served.server.SetFault(GetParam().fault);
    auto req = client.Get(served.Url(GetParam().file));
    Drive(client, *req);
    EXPECT_EQ(req->Result(), HttpResult::ProtocolError);
    EXPECT_EQ(req->Status(), GetParam().status);
    EXPECT_TRUE(req->Body().empty());
    EXPECT_NE(req->Error().find(std::to_string(GetParam().status)), std::string::npos)
        << req->Error();
}

// The first two rows reach 404 by different roads: a healthy server asked for a file it lacks, and
// a fault that refuses a file it has.
INSTANTIATE_TEST_SUITE_P(Statuses, HttpErrorStatusTest,
                         ::testing::Values(ErrorCase{"missing", Fault::None, "nope.mp4", 404},
                                           ErrorCase{"notfound", Fault::NotFound, "clip.mp4", 404},
                                           ErrorCase{"error500", Fault::Error500, "clip.mp4", 500}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, TruncatedBodyIsAConnectionErrorNeverSuccess) {
    served.server.SetFault(Fault::Truncate);
    auto req = client.Get(served.Url("clip.mp4"));
    Drive(client, *req);
    EXPECT_EQ(req->Result(), HttpResult::ConnectionError);
    EXPECT_TRUE(req->Body().empty());
    EXPECT_NE(req->Error().find("closed early"), std::string::npos) << req->Error();
    // The body stopped short of its full length, so progress must not jump to 1 just because the
    // transfer is over.
    EXPECT_LT(req->DownloadProgress(), 1.f);
}

TEST_F(HttpClientTest, AbortMidTransferEndsAtOnceAndStaysAborted) {
    served.server.SetFault(Fault::Slow);
    auto req = client.Get(served.Url("big.bin"));
    // Waits for the first body bytes, so that the abort strikes a running transfer and not one
    // still connecting.
    for (int i = 0; i < 30000 && req->DownloadProgress() == 0.f; ++i) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(req->DownloadProgress(), 0.f);
    ASSERT_FALSE(req->IsDone());
    req->Abort();
    // Checked before any further poll: Abort itself must finish the request and take it out of
    // flight.
    EXPECT_TRUE(req->IsDone());
    EXPECT_EQ(req->Result(), HttpResult::Aborted);
    EXPECT_FALSE(client.HasTransfersInFlight());
    const float progress = req->DownloadProgress();
    // Bytes may still be on their way from the server; polling on shows that they change neither
    // the result nor the progress.
    for (int i = 0; i < 50; ++i) client.Poll();
    EXPECT_EQ(req->Result(), HttpResult::Aborted);
    EXPECT_EQ(req->DownloadProgress(), progress);
    EXPECT_TRUE(req->Body().empty());
}

TEST_F(HttpClientTest, RequestOutlivingItsClientIsAborted) {
    served.server.SetFault(Fault::Slow);
    std::shared_ptr<HttpRequest> req, dropped;
    {
        HttpClient shortLived;
        req = shortLived.Get(served.Url("big.bin"));
        dropped = shortLived.Get(served.Url("clip.mp4"));
        for (int i = 0; i < 20; ++i) shortLived.Poll();
        dropped.reset();  // a request let go mid-transfer is simply dropped
        // Polls once more after the handle is gone, so the client has to cope with a transfer
        // whose request was dropped.
        shortLived.Poll();
    }
    // The client was destroyed at the closing brace, and that alone must have ended the request,
    // since nothing can poll it any more.
    EXPECT_TRUE(req->IsDone());
    EXPECT_EQ(req->Result(), HttpResult::Aborted);
    EXPECT_TRUE(req->Body().empty());
}

TEST_F(HttpClientTest, StallFailsAfterTheStallTimeoutWithAClearError) {
    // The limit must run out before Drive stops at 30000 polls, or the request would still be
    // pending below.
    client.SetStallTimeout(2);
    served.server.SetFault(Fault::Stall);
    auto req = client.Get(served.Url("big.bin"));
    Drive(client, *req);
    ASSERT_TRUE(req->IsDone()) << "stalled transfer never ended";
    EXPECT_EQ(req->Result(), HttpResult::ConnectionError);
    EXPECT_NE(req->Error().find("stalled"), std::string::npos) << req->Error();
    EXPECT_TRUE(req->Body().empty());
    // The server still holds the stalled response; the fixture's Stop() must not hang on it.
}

TEST_F(HttpClientTest, StalledTransferResumesWhenTheFaultIsCleared) {
    served.server.SetFault(Fault::Stall);
    auto req = client.Get(served.Url("big.bin"));
    for (int i = 0; i < 30000 && req->DownloadProgress() == 0.f; ++i) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(req->DownloadProgress(), 0.f);
    // Polling without new data must leave the request pending. These rounds do not sleep, so they
    // pass quickly and stay clear of the stall timeout.
    for (int i = 0; i < 100; ++i) client.Poll();
    EXPECT_FALSE(req->IsDone());
    served.server.SetFault(Fault::None);
    Drive(client, *req);
    ASSERT_EQ(req->Result(), HttpResult::Success) << req->Error();
    EXPECT_TRUE(req->Body() == served.big);
}

TEST_F(HttpClientTest, OfflineRefusesAtOnceWithoutContactingTheServer) {
    client.SetOffline(true);
    auto req = client.Get(served.Url("clip.mp4"));
    // The refusal is there without a single poll, so callers can read the error straight after
    // Get.
    EXPECT_TRUE(req->IsDone());
    EXPECT_EQ(req->Result(), HttpResult::ConnectionError);
    EXPECT_EQ(req->Error(), "network unreachable");
    EXPECT_FALSE(client.HasTransfersInFlight());
    // A request wrongly queued would get its chance to go out here, before the server's count is
    // checked.
    client.Poll();
    EXPECT_EQ(served.server.RequestCount(), 0u);

    client.SetOffline(false);
    auto again = client.Get(served.Url("clip.mp4"));
    Drive(client, *again);
    EXPECT_EQ(again->Result(), HttpResult::Success) << again->Error();
}

TEST(HttpClientConnectTest, NothingListeningIsAConnectionError) {
    // Take a free port, then let it go so nothing listens there.
    httptest::TempDir dir;
    int port;
    {
        // The server's folder is empty, as just its port number is wanted. Its destructor at the
        // closing brace gives the port back.
        ContentServer s(dir.path.string());
        port = s.Start(0);
        ASSERT_GT(port, 0);
    }
    HttpClient client;
    auto req = client.Get("http://127.0.0.1:" + std::to_string(port) + "/clip.mp4");
    Drive(client, *req);
    EXPECT_EQ(req->Result(), HttpResult::ConnectionError);
    // No answer ever arrived, so there is no HTTP status to report.
    EXPECT_EQ(req->Status(), 0);
    EXPECT_FALSE(req->Error().empty());
}

}  // namespace
