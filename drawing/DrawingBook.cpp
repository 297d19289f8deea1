/*
 * Holds the letter pages and, by page index, what was painted on them. PaintingOf hands out the
 * stored history itself, not a copy, so what the canvas adds is what IsPainted later sees. The
 * lookups answer nullptr for an index out of range, while Wrap turns such an index into a valid
 * one.
 */
#include "drawing/DrawingBook.h"

#include <cctype>

#include "platform/GameObject.h"

void DrawingBook::Awake() {
    if (!Register()) return;
    GameObject::DontDestroyOnLoad(gameObject());
}

const LetterData* DrawingBook::Page(int index) const {
    if (index < 0 || index >= PageCount()) return nullptr;
    return &pages[static_cast<size_t>(index)];
}

std::shared_ptr<PaintHistory> DrawingBook::PaintingOf(int index) {
    // An entry new to the map gets its history at once, so IsPainted can use the pointers it finds
    // without a null check.
    auto& slot = paintings_[index];
    if (!slot) slot = std::make_shared<PaintHistory>();
    return slot;
}

bool DrawingBook::IsPainted(int index) const {
    auto it = paintings_.find(index);
    return it != paintings_.end() && !it->second->IsBlank();
}

int DrawingBook::Wrap(int index) const {
    const int n = PageCount();
    if (n == 0) return 0;
    // The remainder keeps the sign of index: with 26 pages, -1 % 26 is -1, and adding 26 gives 25,
    // the last page. The outer % brings 3 + 26 back to 3.
    return ((index % n) + n) % n;
}

const std::vector<StrokeSet::Stroke>* DrawingBook::StrokesOf(int index, bool upper) const {
    const LetterData* letter = Page(index);
    if (!letter || !strokes || letter->letter.size() != 1) return nullptr;
    return strokes->Of(TracingGlyph(letter->letter, upper));
}

std::shared_ptr<AudioClip> DrawingBook::SoundOf(int index) const {
    const LetterData* letter = Page(index);
    return letter ? letter->phonicSound : nullptr;
}

std::string DrawingBook::TracingGlyph(const std::string& letter, bool upper) {
    if (letter.size() != 1) return "";
    // toupper and tolower are undefined for negative values other than EOF, which a plain char may
    // hold.
    const unsigned char c = static_cast<unsigned char>(letter[0]);
    return std::string(1, static_cast<char>(upper ? std::toupper(c) : std::tolower(c)));
}
