#pragma once

#include <optional>
#include <string>

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
class Base64 {
  public:
    static std::string Encode(const std::string& bytes);
    // The bytes, or nullopt unless `text` is canonical Base64: length a multiple of 4, only
    // alphabet characters, at most two "=" and only at the end, unused bits zero.
    static std::optional<std::string> Decode(const std::string& text);
};
