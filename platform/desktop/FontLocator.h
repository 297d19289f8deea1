#pragma once

#include <string>

// Finds the font the renderer draws text with: DejaVu Sans Bold through fontconfig, else a
// font shipped in the content folder (fonts/*.ttf), else a well-known system path.
class FontLocator {
  public:
    // Empty when there is no usable font at all.
    static std::string DefaultFont(const std::string& contentDir);
};
