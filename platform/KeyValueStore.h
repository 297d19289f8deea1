#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Persistent preferences: one JSON object file from key to value (a number for ints, a string
// for strings), members in insertion order. Changes live in memory until Flush(). Main thread
// only.
class KeyValueStore {
  public:
    // Loads the file at once. A file that cannot be parsed is moved aside to
    // "<path>.corrupt-<N>" and the store starts empty.
    explicit KeyValueStore(std::string path);

    bool HasKey(const std::string& key) const;
    // The default when the key is missing or holds the other type.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, std::string value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the file atomically when something changed since the last successful flush.
    // On failure the changes stay pending, so a later flush tries again.
    bool Flush();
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
};
