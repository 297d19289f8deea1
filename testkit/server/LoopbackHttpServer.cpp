/*
 * Fits the HTTP library's server to a set of limits. Bind opens the port with the chosen backlog,
 * and each accepted connection then runs through process_and_close_socket on a pool thread. A
 * shared counter decides there whether it is served through a ConnectionStream or turned away with
 * a 503.
 */
#include "testkit/server/LoopbackHttpServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>

#include "testkit/server/ConnectionStream.h"

namespace {

constexpr char kBusy[] =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nRetry-After: 1\r\n"
    "Connection: close\r\n\r\n";

void Refuse(socket_t sock) {
    // The length leaves out the string's closing zero byte. Not waiting keeps a slow client from
    // holding up the thread.
    send(sock, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    shutdown(sock, SHUT_WR);
    // Take what the client already sent, so that closing does not reset the answer away.
    std::array<char, 4096> scratch;
    for (int i = 0; i < 4 && recv(sock, scratch.data(), scratch.size(), MSG_DONTWAIT) > 0; ++i) {
    }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(ServerLimits limits) : limits_(limits) {
    const size_t workers = limits_.workers;
    new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    const auto seconds = [](std::chrono::milliseconds ms) {
        return static_cast<time_t>(std::chrono::duration_cast<std::chrono::seconds>(ms).count());
    };
    // Only named in the Keep-Alive header and the library's own checks; the stream enforces them.
    set_keep_alive_timeout(seconds(limits_.idle));
    set_keep_alive_max_count(limits_.requestsPerConnection);
    set_payload_max_length(limits_.requestBytes);
}

int LoopbackHttpServer::Bind(const std::string& host, int port) {
    int bound = -1;
    if (port == 0) {
        bound = bind_to_any_port(host);
    } else if (bind_to_port(host, port)) {
        bound = port;
    }
    if (bound <= 0) return -1;
    // Listening again on a listening socket only changes its backlog.
    ::listen(svr_sock_, limits_.backlog);
    return bound;
}

bool LoopbackHttpServer::process_and_close_socket(socket_t sock) {
    bool ok = false;
    // fetch_add returns the count before this connection: with a limit of 8, the ninth sees 8 and
    // is refused. Refused ones are counted too while they last, so the single fetch_sub below fits
    // both paths.
    if (serving_.fetch_add(1) >= limits_.connections) {
        Refuse(sock);
    } else {
        ConnectionStream stream(sock, svr_sock_, limits_);
        for (size_t n = 1; n <= limits_.requestsPerConnection; ++n) {
            if (!stream.AwaitRequest()) break;
            bool closed = false;
            // The second argument is true for the last request allowed, so its answer announces
            // that the connection will close.
            ok = process_request(stream, n == limits_.requestsPerConnection, closed, nullptr);
            if (!ok || closed) break;
        }
    }
    serving_.fetch_sub(1);
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return ok;
}
