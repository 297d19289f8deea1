#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/StoreLog.h"

// Persistent preferences: one JSON object file from key to value (a number for ints, a string
// for strings), members in insertion order. Changes live in memory until Flush(), which puts
// the whole text into the change log "<path>.log" (StoreLog) with one synced write; the file
// itself is rewritten from the log when the log is full and when the store is closed, and
// directly when there is no usable log. Main thread only.
class KeyValueStore {
  public:
    // Loads the file at once, with what the log holds over it. A file that cannot be parsed (or
    // nests deeper than JsonReader allows) is moved aside to "<path>.corrupt-<N>", the first
    // free N, and the store starts empty.
    explicit KeyValueStore(std::string path);
    // Writes what the log holds into the file (unflushed changes are not written).
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool HasKey(const std::string& key) const;
    // The default when the key is missing or holds the other type.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    void SetInt(const std::string& key, int value);
    // Adds to the int value (0 when missing), stopping at int's bounds instead of overflowing.
    void AddInt(const std::string& key, int by);
    void SetString(const std::string& key, std::string value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Stores the changes since the last successful flush, synced: into the log, or (the log full,
    // missing or failing) into the file atomically through "<path>.spare", which then holds the
    // previous text. When it returns true the changes survive a crash or a power cut.
    // On failure the changes stay pending, so a later flush tries again; the first failure of a
    // run of them is logged as an error, the retries quietly, and the success that ends it too.
    bool Flush();
    // The last flush failed and its changes are still waiting to be written.
    bool FlushFailing() const { return failedFlushes_ > 0; }
    // Drops unflushed changes and reads the file again.
    void Reload();

    std::vector<std::string> Keys() const;
    const std::string& Path() const { return path_; }
    bool Dirty() const { return dirty_; }

  private:
    struct FileId {
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = -1;
        long mtimeSec = 0, mtimeNsec = 0;
        bool operator==(const FileId&) const = default;
    };
    static std::optional<FileId> IdOf(const std::string& path);

    void Load();
    void SetAside(const std::string& why);
    void Set(const std::string& key, nlohmann::ordered_json value);
    // Replaces the file with `text`, synced (through the spare, else a new file).
    bool WriteFile(const std::string& text, std::string* error);
    // Writes `text` into the file when the log may hold something else: what the log holds goes
    // into the file first and the log is marked as holding nothing newer, so no run in it can be
    // read over the new file.
    bool WriteFileOverLog(const std::string& text, std::string* error);
    bool Store(const std::string& text, std::string* error);

    std::string path_;
    StoreLog log_;
    // The text last stored (in the log or the file), and the file as this store last read or
    // wrote it: a file changed by someone else is written over rather than logged onto.
    std::string stored_;
    std::optional<FileId> file_;
    nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
    bool dirty_ = false;
    int failedFlushes_ = 0;  // in a row
    // The file system cannot swap the store with its spare; flushes write a new file instead.
    bool spareUnsupported_ = false;
    bool logFailed_ = false;  // a write to the log has failed (said once)
};
