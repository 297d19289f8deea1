#pragma once

#include <nlohmann/json.hpp>
#include <string>

// A log of records, one compact JSON object a line, appended as they come.
class JsonLinesFile {
  public:
    explicit JsonLinesFile(std::string path) : path_(std::move(path)) {}
    // False (with an error logged once) when the file cannot be written.
    bool Append(const nlohmann::ordered_json& record);
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    bool warned_ = false;
};
