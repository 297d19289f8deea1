#pragma once

#include <memory>
#include <string>

// A body being written to a temporary file beside its target ("<target>.tmp-<pid>-<n>", the
// form Files::RemoveLeftovers knows), hashed as it arrives (by a thread of its own that reads
// the file back from the page cache just behind the writes, so the transfer thread only
// receives and writes). Commit() puts it in place only
// when it has the expected size and SHA-256; otherwise, and on destruction, the temporary file
// goes. Used from the transfer thread; nothing here touches the main thread's state.
class DownloadFile {
  public:
    DownloadFile();
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    bool Open(const std::string& target, std::string* error);
    // False (with *error) when the disk refuses the bytes (full, file size limit).
    bool Write(const char* data, size_t size, std::string* error);
    long long Written() const { return written_; }
    // Lower-case hex of the SHA-256 of what was written so far, then finishes the hash.
    std::string FinishHash();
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
    std::unique_ptr<Hash> hash_;  // the bytes as written, when there is no hasher
    std::unique_ptr<Hasher> hasher_;
    std::string finishedHash_;
    bool hashFailed_ = false;
    std::string target_;
    std::string tmp_;
    int fd_ = -1;
    long long written_ = 0;
    long long flushedTo_ = 0;  // writeback of the bytes before this offset has been started
};
