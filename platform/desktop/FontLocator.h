#pragma once

#include <string>

// Finds the font the renderer draws text with: the content pack's reader font when the app has
// named one, else DejaVu Sans Bold through fontconfig, else a font shipped in the content
// folder (fonts/*.ttf), else a well-known system path.
class FontLocator {
  public:
    // The pack's font for every text on screen; "" (or a file that is not there) falls back.
    static void UsePackFont(std::string path);
    // Empty when there is no usable font at all.
    static std::string DefaultFont(const std::string& contentDir);
    // The same without the pack's font: what draws the symbols a reader font lacks.
    static std::string SystemFont(const std::string& contentDir);
};
