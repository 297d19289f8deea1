#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"

// How each letter is written, from assets/drawing/strokes.json (made by the content tool): per
// letter A-Z and a-z its strokes in writing order, each a polyline from its start point, in a
// box of 0..1 with y down. A letter whose data is faulty is left out (its tracing is hidden) and
// the fault is reported; the rest of the set stays usable.
class StrokeSet {
  public:
    using Stroke = std::vector<Vector2>;

    static constexpr const char* kFileName = "drawing/strokes.json";
    // The file's members.
    static constexpr const char* kFormatMember = "format";
    static constexpr const char* kVersionMember = "version";
    static constexpr const char* kLettersMember = "letters";
    static constexpr const char* kFormat = "glyphie-strokes";
    static constexpr int kVersion = 1;
    // The most strokes a letter may have (the tracing page has a start dot and a star for each).
    static constexpr int kMaxStrokes = 4;
    // The letters a sound set holds: A-Z then a-z.
    static const std::vector<std::string>& Letters();

    // Reads <assetsDir>/drawing/strokes.json and checks it; each fault is logged as an error
    // naming the file and the letter. Never null: a file that cannot be read gives an empty set.
    static std::shared_ptr<const StrokeSet> Load(const std::string& assetsDir);
    // The same from text; every fault goes into *faults ("strokes.json: Q: stroke 2: ...").
    static std::shared_ptr<const StrokeSet> Parse(const std::string& text,
                                                  std::vector<std::string>* faults);

    // The strokes of `letter` ("A", "a"), or nullptr when it is missing or was faulty.
    const std::vector<Stroke>* Of(const std::string& letter) const;
    bool Has(const std::string& letter) const { return Of(letter) != nullptr; }
    int Count() const { return static_cast<int>(letters_.size()); }

  private:
    std::map<std::string, std::vector<Stroke>> letters_;
};
