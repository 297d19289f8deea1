#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "testkit/server/ContentServer.h"
#include "testkit/server/ServerLimits.h"
#include "tests/unit/http/HttpTestSupport.h"
#include "tests/unit/http/RawConnection.h"

namespace {

using httptest::RawConnection;

constexpr uint64_t kHuge = 3ull * 1024 * 1024 * 1024 + 7;  // past any 32-bit or 1 GiB limit
const std::string kTail = "the end\n";

class ContentServerServingTest : public ::testing::Test {
  protected:
    httptest::ServedRoot served;
    std::unique_ptr<httplib::Client> cli;

    void SetUp() override {
        ASSERT_GT(served.port, 0);
        cli = std::make_unique<httplib::Client>("127.0.0.1", served.port);
    }
    std::string Size() const { return std::to_string(served.clip.size()); }
    void AddHugeFile() { httptest::WriteSparseFile(served.root / "huge.bin", kHuge, kTail); }
};

struct RangeCase {
    const char* name;
    std::string range;
    int status;
    uint64_t first, length;  // the part of the clip sent (200: the whole clip)
};

// Every answer's length is that of the bytes it carries, and never reaches past the file.
TEST_F(ContentServerServingTest, RangesAreClampedToTheFile) {
    const uint64_t n = served.clip.size();
    const auto at = [](uint64_t v) { return std::to_string(v); };
    const std::vector<RangeCase> cases = {
        {"inside", "bytes=100-1099", 206, 100, 1000},
        {"first byte", "bytes=0-0", 206, 0, 1},
        {"last byte", "bytes=" + at(n - 1) + "-" + at(n - 1), 206, n - 1, 1},
        {"end past the end", "bytes=" + at(n - 10) + "-" + at(n + 5000), 206, n - 10, 10},
        {"open-ended", "bytes=" + at(n - 300) + "-", 206, n - 300, 300},
        {"suffix", "bytes=-500", 206, n - 500, 500},
        {"suffix longer than the file", "bytes=-" + at(n * 4), 206, 0, n},
        {"upper-case unit and spaces", "Bytes= 5-9 ", 206, 5, 5},
        {"list: first range sent", "bytes=0-9,20-29", 206, 0, 10},
        {"list: first satisfiable sent", "bytes=" + at(n) + "-, 10-19", 206, 10, 10},
        {"start at the end", "bytes=" + at(n) + "-", 416, 0, 0},
        {"start far past the end", "bytes=" + at(n * 1000) + "-" + at(n * 2000), 416, 0, 0},
        {"empty suffix", "bytes=-0", 416, 0, 0},
        {"list with nothing satisfiable", "bytes=" + at(n) + "-,-0", 416, 0, 0},
        {"malformed: letters", "bytes=abc", 200, 0, n},
        {"malformed: backwards", "bytes=10-5", 200, 0, n},
        {"malformed: other unit", "items=0-5", 200, 0, n},
        {"malformed: no range", "bytes=", 200, 0, n},
        {"malformed: dash only", "bytes=-", 200, 0, n},
        {"malformed: one bad in a list", "bytes=0-5,x", 200, 0, n},
        {"malformed: overflow", "bytes=99999999999999999999999-", 200, 0, n},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.range);
        for (const char* method : {"GET", "HEAD"}) {
            SCOPED_TRACE(method);
            httplib::Request req;
            req.method = method;
            req.path = "/clip.mp4";
            req.headers = {{"Range", c.range}};
            auto res = cli->send(req);
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, c.status);
            const bool head = std::string(method) == "HEAD";
            if (c.status == 416) {
                EXPECT_EQ(res->get_header_value("Content-Range"), "bytes */" + Size());
                EXPECT_EQ(res->body.find(served.clip.substr(0, 16)), std::string::npos);
                continue;
            }
            EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(c.length));
            EXPECT_EQ(res->get_header_value("Accept-Ranges"), "bytes");
            EXPECT_EQ(res->get_header_value("Content-Type"), "video/mp4");
            if (c.status == 206)
                EXPECT_EQ(res->get_header_value("Content-Range"),
                          "bytes " + at(c.first) + "-" + at(c.first + c.length - 1) + "/" + Size());
            else
                EXPECT_FALSE(res->has_header("Content-Range"));
            if (head)
                EXPECT_TRUE(res->body.empty());
            else
                EXPECT_TRUE(res->body == served.clip.substr(c.first, c.length));
        }
    }
}

// A HEAD on a 3 GB file answers its length from the file's size and reads none of it.
TEST_F(ContentServerServingTest, HeadOfAHugeFileReadsNothing) {
    AddHugeFile();
    const uint64_t before = httptest::BytesReadByThisProcess();
    auto res = cli->Head("/huge.bin");
    auto part = cli->Head("/huge.bin", {{"Range", "bytes=-8"}});
    const uint64_t read = httptest::BytesReadByThisProcess() - before;
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(kHuge));
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/octet-stream");
    EXPECT_TRUE(res->body.empty());
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->get_header_value("Content-Range"), "bytes " + std::to_string(kHuge - 8) + "-" +
                                                           std::to_string(kHuge - 1) + "/" +
                                                           std::to_string(kHuge));
    EXPECT_LT(read, 64u * 1024) << "bytes read for two HEAD requests";
}

// The whole 3 GB file is offered with its real length and streamed: a client that takes the
// first few MB gets zeros from the sparse start while the server reads only about what it sent;
// the last bytes, past 2^32 and 1 GiB, come back exactly.
TEST_F(ContentServerServingTest, HugeFileIsServedWholeWithItsRealLength) {
    AddHugeFile();
    constexpr size_t kTake = 4 * 1024 * 1024;
    const uint64_t before = httptest::BytesReadByThisProcess();
    int status = 0;
    std::string length;
    size_t got = 0;
    bool zeros = true;
    cli->Get(
        "/huge.bin",
        [&](const httplib::Response& r) {
            status = r.status;
            length = r.get_header_value("Content-Length");
            return true;
        },
        [&](const char* data, size_t n) {
            for (size_t i = 0; i < n; ++i) zeros = zeros && data[i] == 0;
            got += n;
            return got < kTake;  // then the client hangs up
        });
    const uint64_t read = httptest::BytesReadByThisProcess() - before;
    EXPECT_EQ(status, 200);
    EXPECT_EQ(length, std::to_string(kHuge));
    EXPECT_GE(got, kTake);
    EXPECT_TRUE(zeros);
    // What was sent plus what the sockets' buffers took before the client left.
    EXPECT_LT(read, 64u * 1024 * 1024) << "bytes the server read";

    auto tail = cli->Get("/huge.bin", {{"Range", "bytes=-" + std::to_string(kTail.size())}});
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->status, 206);
    EXPECT_EQ(tail->body, kTail);
    const uint64_t past4G = kHuge - 2000;
    auto mid = cli->Get("/huge.bin", {{"Range", "bytes=" + std::to_string(past4G) + "-"}});
    ASSERT_TRUE(mid);
    EXPECT_EQ(mid->body.size(), 2000u);
    EXPECT_EQ(mid->body.substr(2000 - kTail.size()), kTail);
}

// A file cut short while it is sent ends the connection short of the promised length; the
// client never holds a complete-looking 200.
TEST_F(ContentServerServingTest, FileThatShrinksWhileSentEndsTheAnswerShort) {
    constexpr uint64_t kSize = 64 * 1024 * 1024;
    httptest::WriteSparseFile(served.root / "shrinks.bin", kSize);
    size_t got = 0;
    bool cut = false;
    auto res = cli->Get("/shrinks.bin", [&](const char*, size_t n) {
        got += n;
        if (!cut) {
            std::filesystem::resize_file(served.root / "shrinks.bin", 1024 * 1024);
            cut = true;
        }
        return true;
    });
    EXPECT_FALSE(res);
    EXPECT_LT(got, kSize);
}

// The server keeps a bounded record of the paths asked for, however many there are.
TEST_F(ContentServerServingTest, ManyPathsKeepABoundedRecord) {
    constexpr size_t kMany = 4 * ContentServer::kKeptPaths;
    for (size_t i = 0; i < kMany; ++i) {
        auto res = cli->Get("/missing-" + std::to_string(i) + ".mp4");
        ASSERT_TRUE(res) << i;
        ASSERT_EQ(res->status, 404);
    }
    EXPECT_EQ(served.server.RequestCount(), kMany);
    const auto paths = served.server.RequestedPaths();
    ASSERT_EQ(paths.size(), ContentServer::kKeptPaths);
    EXPECT_EQ(paths.front(),
              "/missing-" + std::to_string(kMany - ContentServer::kKeptPaths) + ".mp4");
    EXPECT_EQ(paths.back(), "/missing-" + std::to_string(kMany - 1) + ".mp4");
}

// Loopback names with this server's port, or none, are served; any other Host is refused, so
// a page whose own name was rebound to 127.0.0.1 cannot read the server.
TEST_F(ContentServerServingTest, OnlyLoopbackHostsAreServed) {
    const std::string port = std::to_string(served.port);
    const std::string other = std::to_string(served.port == 1 ? 2 : 1);
    struct HostCase {
        std::string host;
        bool served;
    };
    const std::vector<HostCase> cases = {
        {"127.0.0.1:" + port, true},
        {"localhost:" + port, true},
        {"LocalHost:" + port, true},
        {"[::1]:" + port, true},
        {"127.0.0.1", true},
        {"localhost", true},
        {"evil.example", false},
        {"evil.example:" + port, false},
        {"localhost.evil.example:" + port, false},
        {"127.0.0.1.nip.io:" + port, false},
        {"localhost:" + other, false},
        {"127.0.0.1:" + port + "x", false},
        {"[::1", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("Host: " + c.host);
        for (const char* method : {"GET", "HEAD", "POST"}) {
            SCOPED_TRACE(method);
            httplib::Request req;
            req.method = method;
            req.path = "/clip.mp4";
            req.headers = {{"Host", c.host}};
            auto res = cli->send(req);
            ASSERT_TRUE(res);
            if (c.served) {
                EXPECT_EQ(res->status, std::string(method) == "POST" ? 404 : 200);
            } else {
                EXPECT_EQ(res->status, 403);
                EXPECT_EQ(res->body.find(served.clip.substr(0, 16)), std::string::npos);
            }
        }
    }
    // Without any Host at all, and with a foreign one behind a Range the library cannot parse.
    RawConnection none(served.port);
    ASSERT_TRUE(none.Send("GET /clip.mp4 HTTP/1.1\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(none.Status(), 403);
    RawConnection odd(served.port);
    ASSERT_TRUE(
        odd.Send("GET /clip.mp4 HTTP/1.1\r\nHost: evil.example\r\nRange: bytes=x\r\n"
                 "Connection: close\r\n\r\n"));
    EXPECT_EQ(odd.Status(), 403);
}

// Clients that trickle their request a byte at a time, and clients that ask for a large file
// and never read it, hold connections; a normal request is still answered at once, while they
// hold them. (Measured here: a few milliseconds; the old server starved it for as long as the
// trickling went on.)
TEST_F(ContentServerServingTest, SlowClientsDoNotStallANormalOne) {
    constexpr int kSlow = 20;
    httptest::WriteSparseFile(served.root / "large.bin", 256 * 1024 * 1024);
    std::vector<std::unique_ptr<RawConnection>> tricklers, sleepers;
    for (int i = 0; i < kSlow; ++i) {
        tricklers.push_back(std::make_unique<RawConnection>(served.port));
        ASSERT_TRUE(tricklers.back()->Send("GET /clip.mp4 HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
        sleepers.push_back(std::make_unique<RawConnection>(served.port));
        ASSERT_TRUE(sleepers.back()->Send("GET /large.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) {
            for (auto& t : tricklers) t->Send("X");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    // Every sleeper is being answered: a worker is busy with each.
    for (auto& s : sleepers) EXPECT_TRUE(s->Readable(10000));

    httplib::Client normal("127.0.0.1", served.port);
    normal.set_connection_timeout(30);
    normal.set_read_timeout(30);
    const auto start = std::chrono::steady_clock::now();
    auto res = normal.Get("/clip.mp4");
    const auto took = std::chrono::steady_clock::now() - start;
    const bool stillHeld =
        std::all_of(tricklers.begin(), tricklers.end(), [](auto& t) { return t->OpenAndQuiet(); });
    done = true;
    trickle.join();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_TRUE(res->body == served.clip);
    EXPECT_TRUE(stillHeld);
    RecordProperty(
        "normal_request_ms",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
}

// Past the bound on connections served at once, a new one is refused with 503 at once instead
// of waiting behind the others; once they leave, it is served again.
TEST_F(ContentServerServingTest, ConnectionsOverTheBoundAreRefusedAtOnce) {
    const size_t bound = ServerLimits{}.connections;
    std::vector<std::unique_ptr<RawConnection>> holders;
    for (size_t i = 0; i < bound; ++i) {
        holders.push_back(std::make_unique<RawConnection>(served.port));
        auto& h = *holders.back();
        ASSERT_TRUE(h.Send("GET /sub/a.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        // An answer proves the connection is being served; the start of a second request then
        // keeps it so.
        ASSERT_TRUE(h.Readable(10000)) << i;
        char buf[4096];
        ASSERT_GT(recv(h.Fd(), buf, sizeof buf, 0), 0);
        ASSERT_TRUE(h.Send("GET /sub/a.txt HTTP/1.1\r\n"));
    }
    RawConnection extra(served.port);
    ASSERT_TRUE(extra.Send("GET /sub/a.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_EQ(extra.Status(), 503);

    holders.clear();
    httplib::Client later("127.0.0.1", served.port);
    int status = 0;
    std::string body;
    // The server notices the holders' departure when it next looks at their sockets.
    for (int i = 0; i < 100 && status != 200; ++i) {
        if (auto r = later.Get("/sub/a.txt")) status = r->status, body = r->body;
        if (status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body, "inner\n");
}

}  // namespace
