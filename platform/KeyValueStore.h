#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Persistent preferences: one JSON object file from key to value (a number for ints, a string
// for strings), members in insertion order. Changes live in memory until Flush(). Main thread
// only.
class KeyValueStore {
  public:
    // Loads the file at once. A file that cannot be parsed (or nests deeper than JsonReader
    // allows) is moved aside to "<path>.corrupt-<N>", the first free N, and the store starts
    // empty.
    explicit KeyValueStore(std::string path);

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

    // Writes the file atomically when something changed since the last successful flush (through
    // "<path>.spare", which then holds the previous text).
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
    void Load();
    void SetAside(const std::string& why);
    void Set(const std::string& key, nlohmann::ordered_json value);

    std::string path_;
    nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
    bool dirty_ = false;
    int failedFlushes_ = 0;  // in a row
    // The file system cannot swap the store with its spare; flushes write a new file instead.
    bool spareUnsupported_ = false;
};
