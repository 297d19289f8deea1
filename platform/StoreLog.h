#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The store's change log: a file of fixed size beside the store, written over in place, that
// takes each flush's whole text as one checksummed record in a single synced write. Its blocks
// are written out once when it is made, so a record's data sync needs no metadata commit: one
// wait for the disk a flush, where writing the store itself through its spare costs two.
//
// A record holds its sequence number, the length and checksum of the store file it was written
// over (its base) and the store's text, and starts on a page of its own, so writing one never
// rewrites a sector of the one before. The log holds one run of records over one base, starting
// at the first page: each record numbered one more than the one before. A record that is torn,
// of another base or out of sequence ends the run, and everything after it is ignored. Records
// left further on by an earlier run are numbered lower, since every run is numbered on from the
// highest number anywhere in the file.
class StoreLog {
  public:
    static constexpr size_t kPage = 4096;
    static constexpr size_t kDefaultSize = 256 * 1024;

    explicit StoreLog(std::string path, size_t size = kDefaultSize);
    ~StoreLog();
    StoreLog(const StoreLog&) = delete;
    StoreLog& operator=(const StoreLog&) = delete;

    // Reads the file: the text of the last record of the run over `base` (the store file's text
    // as read), or nothing when the run is empty, ends in a mark, or the file is missing or not
    // a log. Later records continue the run.
    std::optional<std::string> Replay(const std::string& base);

    // The store file now holds `base`: the next record starts a new run on the first page.
    void Restart(const std::string& base);

    enum class Result { Written, Full, Failed };
    // Appends `text` to the run, synced. Makes the file on first use. Full: it does not fit in
    // what is left (nothing was written). Failed: *error says why.
    Result Append(const std::string& text, std::string* error);
    // Writes an empty record over the first page, synced: the run over the current base holds
    // nothing newer than the base, and no record of an earlier run can be read as part of it.
    bool Mark(std::string* error);
    // Removes the file (the folder synced), after a write to it failed.
    bool Remove(std::string* error);

    // The file is there (or open), so a run in it might be read over a new store file.
    bool Exists() const;
    // Records of the current run have been written or read (the log is ahead of its base).
    bool HoldsRecords() const { return records_ > 0; }
    const std::string& Path() const { return path_; }

  private:
    bool Open(std::string* error);
    bool Write(const std::string& payload, off_t at, std::string* error);
    void Close();

    std::string path_;
    size_t size_;
    int fd_ = -1;
    // The file was made or synced whole by this process, with the folder, so records in it last.
    bool ready_ = false;
    uint64_t seq_ = 0;  // the highest number in the file
    uint32_t baseLength_ = 0;
    uint32_t baseCrc_ = 0;
    size_t next_ = 0;  // where the next record of the run goes
    int records_ = 0;
    std::string buffer_;
};
