#pragma once

#include <compare>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/TextRaster.h"

struct SDL_Surface;

// The texts a run's first frame drew, noted in a file of the data folder: the next run draws
// them again on a thread of its own while its window opens (loading SDL_ttf there too), and
// its first text cache takes them, with the fonts opened for them, instead of drawing them
// during its first frame. A file that names other texts or another font only costs that
// thread's work. Called from the main thread.
class TextReadAhead {
  public:
    struct Text {
        std::string text;
        int pixelSize = 0, wrapWidth = 0, align = 0;
        auto operator<=>(const Text&) const = default;
    };
    // At most this many texts are noted and drawn ahead.
    static constexpr size_t kMaxTexts = 32;

    // Reads `file` and draws what it names on a thread (after finishing an earlier start);
    // texts drawn from now on are noted until Finish.
    static void Start(const std::string& file);
    // The thread's fonts and the texts it drew, for the cache that draws in `fontPath` (waits
    // for the thread); null when it drew none in that font.
    static std::unique_ptr<TextRaster> TakeRaster(const std::string& fontPath);
    // The text drawn ahead in `fontPath` (the caller frees it), once; null when it was not. A
    // cache asks for each text it draws, and so notes it.
    static SDL_Surface* Take(const std::string& fontPath, const std::string& text, int pixelSize,
                             int wrapWidth, int align);
    // Waits for the thread, frees what was not taken and stops noting; when the texts noted
    // differ from the file's, they are written there in the background.
    static void Finish();
    // Waits for that write (before the data folder is let go).
    static void AwaitWritten();

    // The file's font and texts; empty when it cannot be read or is not such a file.
    static std::vector<Text> Read(const std::string& file, std::string* fontPath);
};
