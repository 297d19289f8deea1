#pragma once

#include <memory>
#include <string>

// A body being written to a temporary file beside its target ("<target>.tmp-<pid>-<n>", the
// form Files::RemoveLeftovers knows) in writes of a quarter megabyte gathered from the pieces
// given, each hashed once made by a thread of its own, which also starts its writeback: the
// transfer thread only receives and writes. Seal() and Place() put it in place only when it has
// the expected size and SHA-256; otherwise, and on destruction, the temporary file goes. Used
// from the transfer thread; nothing here touches the main thread's state.
class DownloadFile {
  public:
    DownloadFile();
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    bool Open(const std::string& target, std::string* error);
    // False (with *error) when the disk refuses the bytes (full, file size limit). The last
    // bytes given may wait in memory until Flush() or Seal().
    bool Write(const char* data, size_t size, std::string* error);
    // Writes what is waiting; false (with *error) when the disk refuses it.
    bool Flush(std::string* error);
    long long Written() const { return written_; }
    // Checks size and hash and syncs the data; then Place() renames it over the target and
    // syncs the folder.
    bool Seal(long long expectBytes, const std::string& expectSha256, std::string* error);
    bool Place(std::string* error);
    void Discard();

    // Lower-case hex SHA-256 of `bytes`.
    static std::string Sha256Hex(const std::string& bytes);

  private:
    struct Hash;
    struct Hasher;

    std::unique_ptr<Hasher> hasher_;
    std::string target_;
    std::string tmp_;
    int fd_ = -1;
    bool writeFailed_ = false;
    long long written_ = 0;  // given to Write
    // The hasher's stage being filled, and how much of it is.
    char* stage_ = nullptr;
    size_t staged_ = 0;
};
