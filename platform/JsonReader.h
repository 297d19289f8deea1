#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// Reads JSON that comes from a file or the network. Nothing read this way is trusted: nesting is
// bounded before the document is built, because dumping, copying or comparing a value recurses
// once per level and a file nested 150,000 levels deep overflows the stack.
class JsonReader {
  public:
    // Deeper than any document the app writes or ships (content.json nests 5 levels).
    static constexpr int kMaxDepth = 64;

    // The document, or nullopt with *why set: not JSON (a syntax error, or a number beyond
    // double's range), or arrays and objects nested more than `maxDepth` deep.
    template <class J = nlohmann::ordered_json>
    static std::optional<J> Parse(std::string_view text, std::string* why = nullptr,
                                  int maxDepth = kMaxDepth) {
        if (Deeper(text, maxDepth)) {
            if (why) *why = "nested deeper than " + std::to_string(maxDepth) + " levels";
            return std::nullopt;
        }
        try {
            return J::parse(text);
        } catch (const nlohmann::json::exception& e) {
            if (why) *why = e.what();
            return std::nullopt;
        }
    }

    // True when arrays and objects in `text` nest more than `maxDepth` deep. Strings are
    // skipped, so brackets inside them do not count; exact for any text that is valid JSON.
    static bool Deeper(std::string_view text, int maxDepth);

    // An integer, or a number with no fraction written as a float ("40.0"), in int's range.
    template <class J>
    static std::optional<int> ToInt(const J& v) {
        constexpr int64_t kMin = std::numeric_limits<int>::min();
        constexpr int64_t kMax = std::numeric_limits<int>::max();
        if (v.is_number_unsigned()) {
            const uint64_t n = v.template get<uint64_t>();
            if (n > static_cast<uint64_t>(kMax)) return std::nullopt;
            return static_cast<int>(n);
        }
        if (v.is_number_integer()) {
            const int64_t n = v.template get<int64_t>();
            if (n < kMin || n > kMax) return std::nullopt;
            return static_cast<int>(n);
        }
        if (v.is_number_float()) {
            const double d = v.template get<double>();
            if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(kMin) ||
                d > static_cast<double>(kMax))
                return std::nullopt;
            return static_cast<int>(d);
        }
        return std::nullopt;
    }

    // What a value is, for a log line: scalars as JSON (long strings cut), arrays and objects by
    // kind and size only, so nothing large or deep is ever dumped.
    template <class J>
    static std::string Describe(const J& v) {
        if (v.is_array()) return "an array of " + Count(v.size(), "item");
        if (v.is_object()) return "an object of " + Count(v.size(), "member");
        if (v.is_string()) {
            const auto& s = v.template get_ref<const typename J::string_t&>();
            if (s.size() > kDescribedChars)
                return J(s.substr(0, kDescribedChars))
                           .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                       "...";
        }
        return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

  private:
    static constexpr size_t kDescribedChars = 40;
    static std::string Count(size_t n, const char* what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    }
};
