#pragma once

#include <memory>
#include <string>

// A body being written to a temporary file beside its target ("<target>.tmp-<pid>-<n>", the
// form Files::RemoveLeftovers knows), in writes of a quarter megabyte gathered from the pieces
// given, and hashed as it arrives (by a thread of its own that reads the file back from the
// page cache just behind the writes and starts their writeback, so the transfer thread only
// receives and writes). Seal() and Place() put it in place only when it has the expected size
// and SHA-256; otherwise, and on destruction, the temporary file goes. Used from the transfer
// thread; nothing here touches the main thread's state.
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

    bool WriteOut(const char* data, size_t size, std::string* error);
    void FreeStage();
    // Lower-case hex of the SHA-256 of what is in the file, then finishes the hash.
    std::string FinishHash();

    std::unique_ptr<Hash> hash_;  // the bytes as written, when there is no hasher
    std::unique_ptr<Hasher> hasher_;
    std::string finishedHash_;
    bool hashFailed_ = false;
    std::string target_;
    std::string tmp_;
    int fd_ = -1;
    long long written_ = 0;  // given to Write
    long long inFile_ = 0;   // of those, written to the file
    // Pieces gathered for the next write: its own mapping, so that it leaves with the file
    // (from malloc it could stay in the transfer thread's arena after every download).
    char* stage_ = nullptr;
    size_t staged_ = 0;
};
