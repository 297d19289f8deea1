/*
 * Reads the value of an HTTP Range header against a file's size and settles on one span of bytes
 * to send. ByteRange::Of checks every element of the list but keeps the first that overlaps the
 * file; a malformed header falls back to the whole file. ContentRange then words the result for
 * the reply.
 */
#include "testkit/server/ByteRange.h"

#include <cctype>
#include <limits>
#include <optional>

namespace {

// The result is a view into the caller's text, which must outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Digits only, no sign, no overflow; empty reads as 0 (callers tell "not given" apart).
std::optional<uint64_t> Number(std::string_view s) {
    uint64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        const uint64_t d = static_cast<uint64_t>(c - '0');
        // Tested before multiplying, so n never wraps: 1844674407370955161 may still take a 5 but
        // not a 6.
        if (n > (std::numeric_limits<uint64_t>::max() - d) / 10) return std::nullopt;
        n = n * 10 + d;
    }
    return n;
}

bool StartsWithBytesUnit(std::string_view s) {
    constexpr std::string_view kUnit = "bytes=";
    if (s.size() < kUnit.size()) return false;
    // tolower needs a non-negative value, hence the cast.
    for (size_t i = 0; i < kUnit.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != kUnit[i]) return false;
    return true;
}

}  // namespace

ByteRange ByteRange::Of(std::string_view header, uint64_t size) {
    const ByteRange whole{Kind::Whole, 0, size};
    header = Trim(header);
    if (header.empty() || !StartsWithBytesUnit(header)) return whole;
    std::string_view list = header.substr(6);

    std::optional<ByteRange> chosen;
    // Separates a list of bare commas (whole file) from ranges that all miss the file
    // (unsatisfiable).
    bool any = false;
    while (true) {
        const size_t comma = list.find(',');
        const std::string_view spec = Trim(list.substr(0, comma));
        // Empty list elements are allowed between commas; anything else must be a range.
        if (!spec.empty()) {
            any = true;
            const size_t dash = spec.find('-');
            if (dash == std::string_view::npos) return whole;
            const std::string_view a = spec.substr(0, dash), b = spec.substr(dash + 1);
            const auto from = Number(a), to = Number(b);
            // A second dash lands in b and fails as a number, so "1-2-3" gives the whole file.
            if (!from || !to || (a.empty() && b.empty())) return whole;
            if (!a.empty() && !b.empty() && *to < *from) return whole;
            if (!chosen) {
                if (a.empty()) {
                    // Suffix: the last N bytes, or all of a shorter file.
                    if (*to > 0 && size > 0) {
                        // With size 100, "-30" gives 30 bytes from 70, and "-500" gives all 100.
                        const uint64_t n = *to < size ? *to : size;
                        chosen = ByteRange{Kind::Part, size - n, n};
                    }
                } else if (*from < size) {
                    // With size 100, "90-" and "90-200" both end at 99, a length of 10.
                    const uint64_t last = b.empty() || *to >= size ? size - 1 : *to;
                    chosen = ByteRange{Kind::Part, *from, last - *from + 1};
                }
            }
        }
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    if (!any) return whole;
    if (chosen) return *chosen;
    return ByteRange{Kind::Unsatisfiable, 0, 0};
}

std::string ByteRange::ContentRange(uint64_t size) const {
    // 30 bytes from 70 of 100 read "bytes 70-99/100", as the end is inclusive.
    if (kind == Kind::Part)
        return "bytes " + std::to_string(first) + "-" + std::to_string(first + length - 1) + "/" +
               std::to_string(size);
    return "bytes */" + std::to_string(size);
}
