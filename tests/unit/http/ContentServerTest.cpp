/*
 * Runs a ContentServer over a temporary root and checks it from outside with HTTP clients: file
 * answers, ranges, refused paths, port conflicts, and stopping during a transfer. The fixture
 * starts the server and points a client at its port, and expected bodies come from the clip held
 * in memory by the same fixture. Two further tests need no server: one covers the text names of
 * faults, the other the forced network state.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/NetworkReachability.h"
#include "testkit/server/ContentServer.h"
#include "tests/unit/http/HttpTestSupport.h"

using Fault = ContentServer::Fault;

namespace {

class ContentServerTest : public ::testing::Test {
  protected:
    // Declared before the client, so the client is destroyed first, while the server it talks to
    // still exists.
    httptest::ServedRoot served;
    std::unique_ptr<httplib::Client> cli;

    void SetUp() override {
        ASSERT_GT(served.port, 0);
        cli = std::make_unique<httplib::Client>("127.0.0.1", served.port);
        cli->set_url_encode(false);  // the paths below are sent exactly as written
    }
};

TEST_F(ContentServerTest, ServesFilesWithLengthAndType) {
    EXPECT_EQ(served.server.BaseUrl(), "http://127.0.0.1:" + std::to_string(served.port) + "/");
    auto res = cli->Get("/clip.mp4");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "video/mp4");
    EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(served.clip.size()));
    EXPECT_TRUE(res->body == served.clip);

    auto inner = cli->Get("/sub/a.txt");
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->body, "inner\n");
    EXPECT_EQ(served.server.RequestCount(), 2u);
    EXPECT_EQ(served.server.RequestedPaths(),
              (std::vector<std::string>{"/clip.mp4", "/sub/a.txt"}));
}

TEST_F(ContentServerTest, RangeRequestReturnsThePart) {
    auto res = cli->Get("/clip.mp4", {{"Range", "bytes=100-1099"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 206);
    // Both ends of a range are inclusive: 100 to 1099 is 1099 - 100 + 1 = 1000 bytes.
    EXPECT_TRUE(res->body == served.clip.substr(100, 1000));
    EXPECT_EQ(res->get_header_value("Content-Range"),
              "bytes 100-1099/" + std::to_string(served.clip.size()));
}

TEST_F(ContentServerTest, PathsLeavingTheRootAreRefused) {
    // A full path behind an extra slash: once one slash is stripped the rest is still absolute,
    // and std::filesystem drops the root when an absolute path is joined to it.
    const std::string absolute = "/" + (served.dir.path / "secret.txt").string();
    for (const std::string path :
         {"/../secret.txt", "/sub/../../secret.txt", "/%2e%2e/secret.txt", absolute.c_str(),
          "/link.txt", "/clip.mp4%00.txt", "/sub%5c..%5c..%5csecret.txt", "/", "/sub"}) {
        auto res = cli->Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
        // Several of these paths contain the word themselves, so this also requires that the error
        // body does not echo the path.
        EXPECT_EQ(res->body.find("secret"), std::string::npos) << path;
    }
}

// The client side: curl would fold a literal "..", an encoded one goes through to the server.
TEST_F(ContentServerTest, HttpClientCannotReachOutsideTheRoot) {
    HttpClient client;
    auto req = client.Get(served.Url("%2e%2e/secret.txt"));
    httptest::Drive(client, *req);
    EXPECT_EQ(req->Result(), HttpResult::ProtocolError);
    EXPECT_EQ(req->Status(), 404);
}

TEST_F(ContentServerTest, SecondServerOnATakenPortFailsToStart) {
    ContentServer other(served.root.string());
    EXPECT_EQ(other.Start(served.port), -1);
    EXPECT_FALSE(other.Running());
    EXPECT_TRUE(served.server.Running());
}

TEST_F(ContentServerTest, StopEndsAStalledTransferAndCanStartAgain) {
    served.server.SetFault(Fault::Stall);
    std::thread stalled([&] {
        httplib::Client c("127.0.0.1", served.port);
        c.Get("/big.bin");  // returns once the server drops the connection
    });
    // Stop must meet a transfer in progress, so wait until the server has counted the request.
    while (served.server.RequestCount() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    served.server.Stop();
    // Joined only after Stop, since the stalled Get returns when its connection is dropped.
    stalled.join();
    EXPECT_FALSE(served.server.Running());

    served.server.SetFault(Fault::None);
    // Port 0 lets the system choose, so the new port may differ from the fixture's and a new
    // client is made for it.
    const int port = served.server.Start(0);
    ASSERT_GT(port, 0);
    httplib::Client c("127.0.0.1", port);
    auto res = c.Get("/sub/a.txt");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
}

TEST(ContentServerFaultTest, NamesParseAndRoundTrip) {
    EXPECT_EQ(ContentServer::ParseFault("ok"), Fault::None);
    EXPECT_EQ(ContentServer::ParseFault("None"), Fault::None);
    EXPECT_EQ(ContentServer::ParseFault("bogus"), std::nullopt);
    EXPECT_EQ(ContentServer::ParseFault(""), std::nullopt);
    // The list is written by hand, so a new fault is covered only once it is added here.
    for (Fault f : {Fault::None, Fault::Error500, Fault::NotFound, Fault::Truncate, Fault::Stall,
                    Fault::Slow})
        EXPECT_EQ(ContentServer::ParseFault(ContentServer::FaultName(f)), f);
}

TEST(NetworkReachabilityTest, ForceOverridesAndClears) {
    NetworkReachability net;
    // Taken from the machine as it is, so the test does not depend on whether a network is
    // present.
    const Reachability real = net.Current();
    EXPECT_NE(real, Reachability::ViaCarrierData);  // desktop never reports carrier data
    net.Force(false);
    EXPECT_EQ(net.Current(), Reachability::NotReachable);
    net.Force(true);
    EXPECT_EQ(net.Current(), Reachability::ViaLocalAreaNetwork);
    net.Force(std::nullopt);
    EXPECT_EQ(net.Current(), real);
}

}  // namespace
