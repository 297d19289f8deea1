// glyphie-content-server --root DIR --port N [--fault MODE]
// Serves DIR on 127.0.0.1 only, to requests naming a loopback Host, for play and tests.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "testkit/server/ContentServer.h"

namespace {
// The handler writes this and the loop at the end of main polls it; volatile sig_atomic_t is a
// type a signal handler may portably set.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) {
    gStop = 1;
}

// Returns 2 so main can end with `return Usage(...)`, keeping bad arguments distinct from the 1
// given when serving fails.
int Usage(const char* why) {
    std::fprintf(stderr,
                 "%s\nusage: glyphie-content-server --root DIR --port N "
                 "[--fault ok|error500|notfound|truncate|stall|slow]\n",
                 why);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string root;
    // -1 means not given, since 0 passes the range check below.
    int port = -1;
    ContentServer::Fault fault = ContentServer::Fault::None;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Options come in pairs, so a lone last argument stops here before its name is checked.
        if (i + 1 >= argc) return Usage(("missing value for " + arg).c_str());
        const std::string value = argv[++i];
        if (arg == "--root") {
            root = value;
        } else if (arg == "--port") {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            // "80x" leaves end at the x and is refused. An empty value would parse as 0 with *end
            // at '\0', hence its own test. Overflow saturates to LONG_MAX or LONG_MIN, which the
            // range test catches.
            if (value.empty() || *end != '\0' || n < 0 || n > 65535)
                return Usage(("bad port: " + value).c_str());
            port = static_cast<int>(n);
        } else if (arg == "--fault") {
            const auto parsed = ContentServer::ParseFault(value);
            if (!parsed) return Usage(("unknown fault: " + value).c_str());
            fault = *parsed;
        } else {
            return Usage(("unknown option: " + arg).c_str());
        }
    }
    if (root.empty()) return Usage("--root is needed");
    if (port < 0) return Usage("--port is needed");
    if (!std::filesystem::is_directory(root)) return Usage(("not a folder: " + root).c_str());

    // Without this, writing to a connection the client has closed could kill the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    ContentServer server(root);
    server.SetFault(fault);
    const int bound = server.Start(port);
    if (bound < 0) {
        std::fprintf(stderr, "could not serve %s on port %d\n", root.c_str(), port);
        return 1;
    }
    std::printf("serving %s on %s\n", root.c_str(), server.BaseUrl().c_str());
    if (fault != ContentServer::Fault::None)
        std::printf("fault: %s\n", ContentServer::FaultName(fault));
    // Piped stdout is normally block-buffered, so a waiting parent process might not see these
    // lines while the loop runs.
    std::fflush(stdout);
    while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.Stop();
    return 0;
}
