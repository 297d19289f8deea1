#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

// A span of an open file read in bounded pieces as a response body goes out, so a request
// holds one piece in memory whatever the file's size.
class FileBody {
  public:
    static constexpr size_t kPiece = 64 * 1024;

    // Opens a regular file (not following a final link, never blocking on a special file).
    // Empty when it cannot be opened or is not a regular file.
    static std::unique_ptr<FileBody> Open(const std::filesystem::path& file);
    ~FileBody();
    FileBody(const FileBody&) = delete;
    FileBody& operator=(const FileBody&) = delete;

    uint64_t Size() const { return size_; }
    // Reads exactly `n` (at most kPiece) bytes at `offset` into Data(). False on a read error
    // or when the file ends early (it shrank after the answer's length was sent).
    bool Read(uint64_t offset, size_t n);
    const char* Data() const { return piece_.data(); }

  private:
    FileBody(int fd, uint64_t size) : fd_(fd), size_(size) {}

    int fd_;
    uint64_t size_;
    std::vector<char> piece_;
    uint64_t pieceOffset_ = 0;
    size_t pieceLength_ = 0;
};
