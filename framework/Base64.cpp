#include "framework/Base64.h"

#include <climits>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/base64.h>
}

// The codec itself is FFmpeg's libavutil (already linked through the platform layer); the
// checks here make decoding strict, since a lenient decoder would accept texts that do not
// round-trip.

std::string Base64::Encode(const std::string& bytes) {
    if (bytes.empty()) return {};
    if (bytes.size() > static_cast<size_t>(INT_MAX / 4 * 3 - 3)) return {};
    const int inSize = static_cast<int>(bytes.size());
    std::vector<char> out(static_cast<size_t>(AV_BASE64_SIZE(inSize)));
    if (!av_base64_encode(out.data(), static_cast<int>(out.size()),
                          reinterpret_cast<const uint8_t*>(bytes.data()), inSize))
        return {};
    return std::string(out.data());
}

namespace {
bool IsAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}
}  // namespace

std::optional<std::string> Base64::Decode(const std::string& text) {
    if (text.empty()) return std::string();
    if (text.size() % 4 != 0 || text.size() > static_cast<size_t>(INT_MAX / 2)) return std::nullopt;
    size_t pad = 0;
    while (pad < 2 && text[text.size() - 1 - pad] == '=') ++pad;
    for (size_t i = 0; i < text.size() - pad; ++i)
        if (!IsAlphabet(text[i])) return std::nullopt;
    std::vector<uint8_t> out(text.size() / 4 * 3 + 3);
    int n = av_base64_decode(out.data(), text.c_str(), static_cast<int>(out.size()));
    if (n < 0) return std::nullopt;
    std::string bytes(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n));
    // Non-zero unused bits (e.g. "QR==") decode, but do not round-trip: refuse them.
    if (Encode(bytes) != text) return std::nullopt;
    return bytes;
}
