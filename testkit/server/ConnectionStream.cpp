/*
 * Puts time and size limits between a raw socket and the HTTP library. AwaitRequest has to come
 * before each request, as it sets the deadline and budget that the reads then draw on. Reads are
 * served from a small buffer, refilled from the socket once it is empty, while writes go straight
 * out after a wait for room. The waits sleep in short slices, so a closed listening socket ends
 * them soon.
 */
#include "testkit/server/ConnectionStream.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::chrono::milliseconds kSlice{50};  // how often a wait looks at the stop flag

void NameOf(const sockaddr_storage& addr, socklen_t len, std::string& ip, int& port) {
    char host[NI_MAXHOST] = {}, serv[NI_MAXSERV] = {};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&addr), len, host, sizeof host, serv,
                    sizeof serv, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
        ip = host;
        port = std::atoi(serv);
    }
}

}  // namespace

// The deadline starts out as already reached, so a wait for data before the first AwaitRequest
// fails at once.
ConnectionStream::ConnectionStream(socket_t sock, const std::atomic<socket_t>& listening,
                                   const ServerLimits& limits)
    : sock_(sock), listening_(listening), limits_(limits), deadline_(Clock::now()) {}

bool ConnectionStream::WaitFor(short events, Clock::time_point until) const {
    while (listening_ != INVALID_SOCKET) {
        const auto now = Clock::now();
        if (now >= until) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        pollfd p{sock_, events, 0};
        // The cast drops fractions of a millisecond, so 0.4 ms left would give a timeout of 0 and
        // a busy loop; the added 1 prevents that. With 2 s left the slice is 51 ms.
        const int n = ::poll(&p, 1, static_cast<int>(std::min(left, kSlice).count()) + 1);
        if (n < 0 && errno != EINTR) return false;
        // A hang-up or error counts as ready: the next recv or send reports it.
        if (n > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
    }
    return false;
}

ConnectionStream::Clock::time_point ConnectionStream::ReadUntil() const {
    return std::min(Clock::now() + limits_.io, deadline_);
}

bool ConnectionStream::AwaitRequest() {
    // Bytes still buffered are the start of a next request sent early. Polling for them could wait
    // in vain, since they have already left the socket.
    if (begin_ == end_ && !WaitFor(POLLIN, Clock::now() + limits_.idle)) return false;
    deadline_ = Clock::now() + limits_.requestDeadline;
    budget_ = limits_.requestBytes;
    return true;
}

bool ConnectionStream::is_readable() const {
    return begin_ != end_ || WaitFor(POLLIN, ReadUntil());
}

bool ConnectionStream::is_writable() const {
    return WaitFor(POLLOUT, Clock::now() + limits_.io);
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    if (size == 0) return 0;
    if (begin_ == end_) {
        if (budget_ == 0 || !WaitFor(POLLIN, ReadUntil())) return -1;
        // With 100 bytes of budget left, at most 100 are taken, whatever the buffer could hold. A
        // result of 0 means the client closed its side.
        const ssize_t n = ::recv(sock_, buffer_.data(), std::min(buffer_.size(), budget_), 0);
        if (n <= 0) return n;
        budget_ -= static_cast<size_t>(n);
        begin_ = 0;
        end_ = static_cast<size_t>(n);
    }
    const size_t n = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_.data() + begin_, n);
    begin_ += n;
    return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    if (!WaitFor(POLLOUT, Clock::now() + limits_.io)) return -1;
    return ::send(sock_, ptr, size, MSG_NOSIGNAL);
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getpeername(sock_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        NameOf(addr, len, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        NameOf(addr, len, ip, port);
}
