#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib
class LoopbackHttpServer;

// Serves the files under a root folder on 127.0.0.1 from its own thread, for local play,
// flows and tests. A fault can be switched on while it runs to imitate a broken server.
// Files are streamed in pieces (a request holds at most one piece, whatever the file's size);
// a Range is clamped to the file (see ByteRange); HEAD reads nothing; a request whose Host is
// not a loopback name is refused, so a web page cannot reach the server through DNS rebinding.
class ContentServer {
  public:
    // CutShort: half the file with no Content-Length, then the connection closes (looks
    // complete to the client). Portal: 200 with an HTML page, as a captive portal answers.
    // Endless: 200 with a body that never ends. Longer: the file and as much again, with a
    // Content-Length that matches. RedirectScheme: 302 to the same path over the other scheme.
    enum class Fault {
        None,
        Error500,
        NotFound,
        Truncate,
        Stall,
        Slow,
        CutShort,
        Portal,
        Endless,
        Longer,
        RedirectScheme
    };

    explicit ContentServer(std::string root);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Binds 127.0.0.1:port (0 picks a free port) and returns once the server accepts
    // connections. Returns the port, or -1 (with an error logged) on failure.
    int Start(int port = 0);
    // Also ends transfers held back by Stall or Slow. Safe to call more than once.
    void Stop();

    bool Running() const;
    int Port() const { return port_; }
    // "http://127.0.0.1:<port>/"
    std::string BaseUrl() const;

    void SetFault(Fault fault);
    Fault CurrentFault() const;
    // "ok"/"none", "error500", "notfound", "truncate", "stall", "slow", "cutshort", "portal",
    // "endless", "longer", "redirectscheme".
    static std::optional<Fault> ParseFault(std::string name);
    static const char* FaultName(Fault fault);

    // Every GET and HEAD so far; only the latest kKeptPaths paths are kept, oldest first.
    static constexpr size_t kKeptPaths = 512;
    size_t RequestCount() const;
    std::vector<std::string> RequestedPaths() const;

  private:
    void Handle(const httplib::Request& req, httplib::Response& res);
    void Serve(const std::filesystem::path& file, Fault fault, const httplib::Request& req,
               httplib::Response& res);
    bool AllowedHost(const httplib::Request& req) const;
    bool Stopping() const;
    // Answers the faults that imitate hostile or broken networks; false for the others.
    bool HandleHostile(Fault fault, const httplib::Request& req, httplib::Response& res);
    std::optional<std::filesystem::path> Resolve(const std::string& requestPath) const;
    // Both return false once the server is stopping.
    bool WaitWhileStalled();
    bool Pause(std::chrono::milliseconds duration);

    std::filesystem::path root_;
    std::unique_ptr<LoopbackHttpServer> server_;
    std::thread thread_;
    std::atomic<bool> listenEnded_{false};
    int port_ = -1;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Fault fault_ = Fault::None;
    bool stopping_ = false;
    size_t requests_ = 0;
    std::deque<std::string> paths_;
};
