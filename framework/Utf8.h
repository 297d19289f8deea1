#pragma once

#include <string>

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
class Utf8 {
  public:
    static bool IsValid(const std::string& bytes);
};
