/*
 * Keeps width, height and the RGBA buffer in step, with negative sizes treated as zero, and raises
 * the version on each change.
 */
#include "platform/ui/Texture.h"

#include <algorithm>
#include <cstring>

void Texture::Resize(int w, int h) {
    width = std::max(0, w);
    height = std::max(0, h);
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    ++version;
}

void Texture::Clear() {
    std::fill(rgba.begin(), rgba.end(), uint8_t{0});
    ++version;
}

void Texture::Upload(const uint8_t* pixels, int w, int h) {
    // An upload that resizes raises the version twice.
    if (w != width || h != height) Resize(w, h);
    if (pixels && !rgba.empty()) std::memcpy(rgba.data(), pixels, rgba.size());
    ++version;
}
