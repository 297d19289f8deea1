#pragma once

#include <httplib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

#include "testkit/server/ServerLimits.h"

// One accepted connection as the HTTP library reads and writes it. Every wait is cut short when
// the server stops listening; a read or write gives up after the io limit without progress; a
// request must arrive whole within its deadline and byte budget, so a client trickling or
// flooding its headers loses its connection instead of holding a worker or memory.
class ConnectionStream : public httplib::Stream {
  public:
    ConnectionStream(socket_t sock, const std::atomic<socket_t>& listening,
                     const ServerLimits& limits);

    // Waits up to the idle limit for the first byte of the next request and starts its
    // deadline and budget. False when the client stayed quiet or the server is stopping.
    bool AwaitRequest();

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return sock_; }

  private:
    using Clock = std::chrono::steady_clock;
    // True once `events` are ready; false at `until`, on an error or when the server stops.
    bool WaitFor(short events, Clock::time_point until) const;
    Clock::time_point ReadUntil() const;

    socket_t sock_;
    const std::atomic<socket_t>& listening_;
    const ServerLimits& limits_;
    Clock::time_point deadline_;
    size_t budget_ = 0;
    std::array<char, 4096> buffer_{};
    size_t begin_ = 0, end_ = 0;
};
