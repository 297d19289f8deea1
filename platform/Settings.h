#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// The build-time settings file: one JSON object whose values are strings, numbers or booleans
// (content server address, package id, display name, ad settings, ...).
class Settings {
  public:
    Settings() = default;

    // The settings of the file, or nullopt with *error naming the file and what is wrong
    // (missing, unreadable, not JSON, not an object, a value that is not a string, number or
    // boolean).
    static std::optional<Settings> Load(const std::string& path, std::string* error);
    // The same from text; `source` names it in errors.
    static std::optional<Settings> Parse(const std::string& text, const std::string& source,
                                         std::string* error);

    bool Has(const std::string& key) const;
    // The default when the key is missing or holds another type.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    // Integers only (a number with a fraction, or out of int range, gives the default).
    int GetInt(const std::string& key, int defaultValue = 0) const;
    bool GetBool(const std::string& key, bool defaultValue = false) const;
    std::vector<std::string> Keys() const;
    const std::string& Source() const { return source_; }

  private:
    nlohmann::ordered_json values_ = nlohmann::ordered_json::object();
    std::string source_;
};
