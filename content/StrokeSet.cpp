/*
 * Turns the stroke file into a lookup from letter to polylines. Load reads the text and logs the
 * faults that Parse collects; Parse checks the document as a whole, then passes each expected
 * letter to ReadLetter. A fault in the document leaves the set empty, while a fault in one letter
 * costs only that letter.
 */
#include "content/StrokeSet.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"

using Json = nlohmann::json;

namespace {
constexpr const char* kWhere = "strokes.json: ";

// The strokes of one letter, or a fault.
std::string ReadLetter(const Json& value, std::vector<StrokeSet::Stroke>* out) {
    if (!value.is_array() || value.empty()) return "has no strokes";
    if (value.size() > static_cast<size_t>(StrokeSet::kMaxStrokes))
        return "more than " + std::to_string(StrokeSet::kMaxStrokes) + " strokes";
    // Strokes are numbered from 1 in the messages, so index 1 is reported as "stroke 2".
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string stroke = "stroke " + std::to_string(i + 1) + ": ";
        const Json& s = value[i];
        if (!s.is_array() || s.size() < 2) return stroke + "fewer than two points";
        StrokeSet::Stroke points;
        for (const Json& p : s) {
            // The array and size tests must come before p[0] and p[1], which may not be read past
            // the end.
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                return stroke + "a point is not [x, y]";
            const double x = p[0].get<double>(), y = p[1].get<double>();
            if (!std::isfinite(x) || !std::isfinite(y)) return stroke + "a point is not a number";
            // The edges belong to the box: 0 and 1 pass, 1.01 is refused.
            if (x < 0 || x > 1 || y < 0 || y > 1)
                return stroke + "point (" + p[0].dump() + ", " + p[1].dump() +
                       ") is outside the box";
            points.push_back({static_cast<float>(x), static_cast<float>(y)});
        }
        // A fault in a later stroke leaves the earlier ones in *out, so the caller must discard it
        // whenever the result is not empty.
        out->push_back(std::move(points));
    }
    return "";
}
}  // namespace

const std::vector<std::string>& StrokeSet::Letters() {
    // Built once, on the first call: 52 one-character strings that every caller then shares.
    static const std::vector<std::string> letters = [] {
        std::vector<std::string> all;
        for (char c = 'A'; c <= 'Z'; ++c) all.emplace_back(1, c);
        for (char c = 'a'; c <= 'z'; ++c) all.emplace_back(1, c);
        return all;
    }();
    return letters;
}

std::shared_ptr<const StrokeSet> StrokeSet::Parse(const std::string& text,
                                                  std::vector<std::string>* faults) {
    auto set = std::make_shared<StrokeSet>();
    // A caller that passes null for faults still gets the set, without the reasons.
    auto fault = [faults](const std::string& why) {
        if (faults) faults->push_back(kWhere + why);
    };
    // NaN and infinities are not JSON; the parser refuses them with the rest of the file.
    Json doc = Json::parse(text, nullptr, false);
    // With exceptions turned off, a syntax error comes back as a discarded value. The object test
    // also guards the value() calls below, which throw on any other type.
    if (doc.is_discarded() || !doc.is_object()) {
        fault("not a JSON object; tracing is hidden for every letter");
        return set;
    }
    // A missing member reads as null, which equals neither constant, so it fails like a wrong one.
    if (doc.value(kFormatMember, Json()) != kFormat ||
        doc.value(kVersionMember, Json()) != kVersion) {
        fault(std::string("not format \"") + kFormat + "\" version " + std::to_string(kVersion) +
              "; tracing is hidden for every letter");
        return set;
    }
    const Json letters = doc.value(kLettersMember, Json());
    if (!letters.is_object()) {
        fault("no letters; tracing is hidden for every letter");
        return set;
    }
    // Goes through the expected letters rather than the file's members, so a missing letter is
    // reported and an unknown member is ignored.
    for (const std::string& letter : Letters()) {
        auto it = letters.find(letter);
        if (it == letters.end()) {
            fault(letter + ": missing; its tracing is hidden");
            continue;
        }
        // Fresh for each letter, so the partial strokes of a faulty one never reach the set.
        std::vector<Stroke> strokes;
        const std::string why = ReadLetter(*it, &strokes);
        if (!why.empty()) {
            fault(letter + ": " + why + "; its tracing is hidden");
            continue;
        }
        set->letters_[letter] = std::move(strokes);
    }
    return set;
}

std::shared_ptr<const StrokeSet> StrokeSet::Load(const std::string& assetsDir) {
    const std::string path = assetsDir + "/" + kFileName;
    std::vector<std::string> faults;
    std::shared_ptr<const StrokeSet> set;
    if (auto text = Files::ReadAllBytes(path)) {
        set = Parse(*text, &faults);
    } else {
        faults.push_back(std::string(kWhere) + "cannot be read at " + path +
                         "; tracing is hidden for every letter");
        // An empty set instead of null lets callers use Of and Has without a check.
        set = std::make_shared<StrokeSet>();
    }
    for (const std::string& f : faults) Log::Error(f);
    return set;
}

// The pointer refers into this set's map, so it must not outlive the set.
const std::vector<StrokeSet::Stroke>* StrokeSet::Of(const std::string& letter) const {
    auto it = letters_.find(letter);
    return it == letters_.end() ? nullptr : &it->second;
}
