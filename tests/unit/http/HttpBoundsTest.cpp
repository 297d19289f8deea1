/*
 * Checks that a download to disk either lands whole with the expected size and hash or leaves its
 * folder empty, that bodies kept in memory stop at a byte limit, and that redirects keep their
 * scheme. The fixture pairs a local server holding known files with an empty temporary folder.
 * FetchClip sends one request and polls it to its end, after which Entries shows what is left on
 * disk. A fault is set on the server before the request it should spoil. The redirect test stands
 * apart and runs its own TLS server beside a plain one.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>

#include "platform/DownloadFile.h"
#include "platform/HttpClient.h"
#include "tests/unit/http/HttpTestSupport.h"

namespace {

using Fault = ContentServer::Fault;

// Directory order is unspecified, which does no harm here because the expected lists hold one name
// at most.
std::vector<std::string> Entries(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    return out;
}

class HttpBoundsTest : public ::testing::Test {
  protected:
    // Members are destroyed in reverse order, so the client goes first, while the folder it writes
    // to and the server it talks to still exist.
    httptest::ServedRoot served;
    httptest::TempDir cache;
    HttpClient client;

    std::string Target() const { return (cache.path / "clip.mp4").string(); }
    std::shared_ptr<HttpRequest> FetchClip(const std::string& sha) {
        auto req = client.Get(served.Url("clip.mp4"),
                              HttpOptions::File(Target(), served.clip.size(), sha));
        httptest::Drive(client, *req);
        return req;
    }
};

// Every hostile answer ends with an error, and nothing (not even a side file) stays beside the
// target; the same request against the healthy server then puts the whole file in place.
TEST_F(HttpBoundsTest, HostileAnswersNeverLeaveAFileAndAHealthyServerThenDelivers) {
    // The true hash is used throughout, so a failure inside the loop comes from the server's
    // answer and not from a wrong expectation.
    const std::string sha = DownloadFile::Sha256Hex(served.clip);
    for (Fault fault : {Fault::CutShort, Fault::Portal, Fault::Endless, Fault::Longer,
                        Fault::RedirectScheme, Fault::Truncate, Fault::Error500}) {
        SCOPED_TRACE(ContentServer::FaultName(fault));
        served.server.SetFault(fault);
        auto req = FetchClip(sha);
        // Drive gives up quietly at its poll limit, so a request that hangs is caught here.
        ASSERT_TRUE(req->IsDone());
        EXPECT_NE(req->Result(), HttpResult::Success);
        EXPECT_FALSE(req->Error().empty());
        EXPECT_TRUE(req->Body().empty());
        EXPECT_EQ(Entries(cache.path), std::vector<std::string>{});
    }
    served.server.SetFault(Fault::None);
    auto req = FetchClip(sha);
    ASSERT_EQ(req->Result(), HttpResult::Success) << req->Error();
    EXPECT_TRUE(req->Body().empty()) << "a streamed body is never held in memory";
    EXPECT_EQ(Entries(cache.path), std::vector<std::string>{"clip.mp4"});
    // Compared inside EXPECT_TRUE so that a mismatch does not print 96 KB of binary data.
    EXPECT_TRUE(httptest::ReadFile(Target()) == served.clip);
}

TEST_F(HttpBoundsTest, ABodyOfTheRightSizeWithAnotherHashIsRejected) {
    // A SHA-256 in hex has 64 digits, so this value is well formed. FetchClip still passes the
    // correct size, which leaves the hash as the reason to refuse.
    auto req = FetchClip(std::string(64, '0'));
    EXPECT_EQ(req->Result(), HttpResult::ProtocolError);
    EXPECT_TRUE(req->FileRejected());
    EXPECT_NE(req->Error().find("SHA-256"), std::string::npos) << req->Error();
    EXPECT_EQ(Entries(cache.path), std::vector<std::string>{});
}

// A document that never ends, or is larger than its cap, fails at the cap: no abort, no
// unbounded memory.
TEST_F(HttpBoundsTest, DocumentsEndAtTheirCap) {
    served.server.SetFault(Fault::Endless);
    auto endless = client.Get(served.Url("clip.mp4"));
    httptest::Drive(client, *endless);
    EXPECT_EQ(endless->Result(), HttpResult::ProtocolError);
    EXPECT_NE(endless->Error().find("larger than its limit of 1048576 bytes"), std::string::npos)
        << endless->Error();

    served.server.SetFault(Fault::None);
    HttpOptions small;
    // The clip has 96 * 1024 = 98304 bytes, so a healthy, finite answer also runs into a limit of
    // 1000.
    small.maxBytes = 1000;
    auto big = client.Get(served.Url("clip.mp4"), small);
    httptest::Drive(client, *big);
    EXPECT_EQ(big->Result(), HttpResult::ProtocolError);
    EXPECT_TRUE(big->Body().empty());

    // Pins the limit as inclusive: a body of 1048576 bytes passes, and a check that refused on
    // reaching the cap would fail here.
    auto whole = client.Get(served.Url("big.bin"));  // exactly the default cap
    httptest::Drive(client, *whole);
    ASSERT_EQ(whole->Result(), HttpResult::Success) << whole->Error();
    EXPECT_TRUE(whole->Body() == served.big);
}

// A request let go while its transfer runs never lands, even when the body completes at once.
TEST_F(HttpBoundsTest, ARequestLetGoNeverPutsItsFileInPlace) {
    served.server.SetFault(Fault::Stall);
    {
        // This is the test's one handle on the request, and it goes at the closing brace while the
        // server is still stalling.
        auto req = client.Get(
            served.Url("clip.mp4"),
            HttpOptions::File(Target(), served.clip.size(), DownloadFile::Sha256Hex(served.clip)));
        for (int i = 0; i < 50; ++i) {
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    served.server.SetFault(Fault::None);
    // With the fault cleared the stalled answer can finish. These polls give a late file at least
    // 400 ms to appear; without them the empty folder below would prove little.
    for (int i = 0; i < 200; ++i) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(Entries(cache.path), std::vector<std::string>{});
}

// https never redirects down to http (nor http up to https: a redirect keeps its scheme).
TEST(HttpRedirectTest, RedirectFromHttpsToHttpIsRefused) {
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
    GTEST_SKIP() << "cpp-httplib was built without OpenSSL support";
#else
    if (std::system("openssl version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "openssl command not available";
    httptest::TempDir dir;
    std::string cert, key;
    ASSERT_TRUE(httptest::MakeSelfSignedCertificate(dir, &cert, &key));

    httptest::ServedRoot plain;
    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    // An idle kept-alive connection can hold up the server's shutdown, so a short timeout keeps
    // the join below quick.
    server.set_keep_alive_timeout(1);
    server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("fine", "text/plain");
    });
    server.Get("/down", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(plain.Url("clip.mp4"), 302);
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    // From here to the join no ASSERT may be used: returning early would destroy a joinable
    // thread, which terminates the process. The results are therefore checked after the join.
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    HttpClient client;
    // The self-signed certificate acts as its own authority. Without it the https requests would
    // fail at verification and never get as far as the redirect.
    client.SetCaFile(cert);
    const std::string base = "https://127.0.0.1:" + std::to_string(port);
    // The control case: its success shows that TLS works, so the failure of the other request is
    // down to the redirect.
    auto ok = client.Get(base + "/ok");
    auto down = client.Get(base + "/down");
    httptest::Drive(client, *ok);
    httptest::Drive(client, *down);
    plain.server.SetFault(Fault::RedirectScheme);
    auto up = client.Get(plain.Url("clip.mp4"));
    httptest::Drive(client, *up);
    server.stop();
    thread.join();

    EXPECT_EQ(ok->Result(), HttpResult::Success) << ok->Error();
    EXPECT_EQ(down->Result(), HttpResult::ProtocolError);
    EXPECT_NE(down->Error().find("redirect to another scheme refused"), std::string::npos)
        << down->Error();
    EXPECT_TRUE(down->Body().empty());
    EXPECT_EQ(up->Result(), HttpResult::ProtocolError) << up->Error();
    // The one request counted is the http one sent directly. Had the https redirect been followed,
    // the plain server would have seen a second.
    EXPECT_EQ(plain.server.RequestCount(), 1u) << "the redirect was never followed";
#endif
}

}  // namespace
