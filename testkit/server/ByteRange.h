#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What a Range header asks of a file of a given size. One span at most is ever sent: a list of
// ranges is answered with its first satisfiable one (a client must take a single part as well as
// a multipart answer). A header that cannot be read is ignored, as if it were absent.
class ByteRange {
  public:
    enum class Kind { Whole, Part, Unsatisfiable };

    Kind kind = Kind::Whole;
    uint64_t first = 0;   // first byte sent
    uint64_t length = 0;  // bytes sent; the whole size for Whole

    static ByteRange Of(std::string_view header, uint64_t size);
    // The Content-Range value of a Part ("bytes 100-1099/96000") or of an unsatisfiable
    // request ("bytes */96000").
    std::string ContentRange(uint64_t size) const;
};
