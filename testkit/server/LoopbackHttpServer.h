#pragma once

#include <httplib.h>

#include <atomic>
#include <cstddef>
#include <string>

#include "testkit/server/ServerLimits.h"

// The HTTP library's server with its connections bounded: at most `connections` are served at
// once (more are answered 503 and closed), each on a stream that enforces the read, write and
// request limits, so a few slow clients cannot stall the rest.
class LoopbackHttpServer : public httplib::Server {
  public:
    explicit LoopbackHttpServer(ServerLimits limits = {});

    // Binds `host` at `port` (0: a free one) with the limits' backlog; the bound port or -1.
    int Bind(const std::string& host, int port);

  private:
    bool process_and_close_socket(socket_t sock) override;

    ServerLimits limits_;
    std::atomic<size_t> serving_{0};
};
