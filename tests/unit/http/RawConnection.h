#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace httptest {

// A plain TCP connection to 127.0.0.1, for clients that misbehave in ways an HTTP library
// will not: a request sent a byte at a time, an answer never read, a missing Host.
class RawConnection {
  public:
    explicit RawConnection(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~RawConnection() {
        if (fd_ >= 0) close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    bool Send(const std::string& bytes) {
        return fd_ >= 0 && send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                               static_cast<ssize_t>(bytes.size());
    }
    // Waits up to `ms` for bytes to read.
    bool Readable(int ms) const {
        pollfd p{fd_, POLLIN, 0};
        return fd_ >= 0 && poll(&p, 1, ms) == 1;
    }
    // Still open from the server's side: nothing to read yet and no end of stream.
    bool OpenAndQuiet() const {
        char c;
        const ssize_t n = recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    // Everything until the server closes, or `ms` passes without a byte.
    std::string ReadAll(int ms = 5000) {
        std::string out;
        char buf[4096];
        while (Readable(ms)) {
            const ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
    // The status code of the answer's first line, or 0 if none came.
    int Status(int ms = 5000) {
        const std::string answer = ReadAll(ms);
        if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
        return std::stoi(answer.substr(9, 3));
    }

  private:
    int fd_ = -1;
};

// A file of `size` bytes that takes no room on disk, with `tail` written at its very end.
inline void WriteSparseFile(const std::filesystem::path& p, uint64_t size,
                            const std::string& tail = "") {
    std::filesystem::create_directories(p.parent_path());
    { std::ofstream(p, std::ios::binary); }
    std::filesystem::resize_file(p, size);
    if (!tail.empty()) {
        std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(static_cast<std::streamoff>(size - tail.size()));
        f << tail;
    }
}

// Bytes this process has passed through read() and pread() so far (all threads together).
inline uint64_t BytesReadByThisProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

}  // namespace httptest
