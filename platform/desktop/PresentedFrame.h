#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/DrawCommand.h"

class Texture;

// What the window shows: a copy of the last presented frame's draw list, owning its strings
// and holding its run-time textures weakly with the version they were drawn at, with the pixel
// bounds each command covered. A frame whose list matches it (and whose extras, such as the
// toast, match too) would draw the same pixels, so the renderer neither draws nor presents it;
// a frame that differs in a few commands only needs the pixels those covered, old and new.
class PresentedFrame {
  public:
    struct Box {
        int x = 0, y = 0, w = 0, h = 0;
        bool empty() const { return w <= 0 || h <= 0; }
        bool Overlaps(const Box& o) const;
        Box Union(const Box& o) const;
        Box Intersect(const Box& o) const;
        bool operator==(const Box&) const = default;
    };
    // Where a command's pixels go and which pixels of its texture they come from, in whole
    // pixels, when the renderer places it at exactly those whatever its rect was before
    // rounding: two such commands alike in all else draw the same pixels.
    struct Placed {
        Box to, from;
        bool exact = false;
        bool operator==(const Placed&) const = default;
    };
    enum class Change { None, Region, Everything };
    struct Difference {
        Change change = Change::Everything;
        Box region;  // for Region: the pixels to draw again
    };

    // One frame: its commands, the pixels each covers, how each is drawn (a number the painter
    // chooses: a command drawn another way than before counts as changed), where each is placed
    // (empty, or one a command), and `extra`, whatever else it draws, as a string.
    struct Frame {
        const std::vector<DrawCommand>& commands;
        const std::vector<Box>& bounds;
        const std::vector<uint8_t>& ways;
        const std::vector<Placed>& placed;
        int width, height;
        const std::string& extra;
        // Which frame this is, as its maker counts them: remembering the frame last compared
        // takes over what the comparing found alike.
        uint64_t serial = 0;
    };
    // How `f` differs from what was presented last. A different output size or number of
    // commands, a changed clip or changed extras change everything.
    Difference Compare(const Frame& f) const;
    // Keeps `f` as what the window now shows.
    void Remember(const Frame& f);
    // The next frame is drawn whatever it holds (the window was uncovered or resized).
    void Forget() { valid_ = false; }

  private:
    struct Entry {
        DrawCommand command;  // its pointers are cleared: the widgets may be gone
        std::string picture;
        bool hasPicture = false;
        std::string text;
        std::weak_ptr<Texture> raw;
        uint64_t rawVersion = 0;
        Box bounds;
        uint8_t way = 0;
        Placed placed;
    };
    // Whether `d`, placed at `placed`, draws what `e` drew.
    static bool Same(const Entry& e, const DrawCommand& d, const Placed& placed);

    // Of the frame last compared: which entries it held alike.
    mutable uint64_t comparedSerial_ = 0;
    mutable std::vector<uint8_t> alike_;
    bool valid_ = false;
    int width_ = 0, height_ = 0;
    std::string extra_;
    std::vector<Entry> entries_;
};
