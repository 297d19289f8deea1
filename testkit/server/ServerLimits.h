#pragma once

#include <chrono>
#include <cstddef>

// How much of the content server one client may hold, so that slow or greedy clients cannot
// starve the others. The workers outnumber the connections served at once, so a connection over
// the bound always finds a worker to refuse it with 503 at once instead of waiting in a queue.
struct ServerLimits {
    size_t workers = 64;
    size_t connections = 48;  // served at once; more are answered 503
    size_t requestsPerConnection = 100;
    std::chrono::milliseconds idle{2000};              // keep-alive wait for the next request
    std::chrono::milliseconds io{5000};                // one read or write without progress
    std::chrono::milliseconds requestDeadline{10000};  // a whole request head, once begun
    size_t requestBytes = 64 * 1024;
    // Connections the kernel holds for accepting (the library's own 5 makes a burst of clients
    // wait for TCP's retransmission, seconds at a time).
    int backlog = 128;  // request line, headers and any body
};
