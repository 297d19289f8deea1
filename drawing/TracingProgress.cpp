/*
 * Maps a one-letter glyph to a store key and reads or writes a 1 there; the counts ask the store
 * again on each call.
 */
#include "drawing/TracingProgress.h"

#include "drawing/TracingKeys.h"
#include "platform/KeyValueStore.h"

// "B" gives "traced_B_upper" and "b" gives "traced_B_lower". Empty or longer strings and other
// characters give "", which callers take as not a letter.
std::string TracingProgress::KeyOf(const std::string& glyph) {
    if (glyph.size() != 1) return "";
    const char c = glyph[0];
    if (c >= 'A' && c <= 'Z') return TracingKeys::TracedUpper(c);
    if (c >= 'a' && c <= 'z') return TracingKeys::TracedLower(static_cast<char>(c - 'a' + 'A'));
    return "";
}

bool TracingProgress::IsTraced(const std::string& glyph) const {
    const std::string key = KeyOf(glyph);
    // A key never written reads as 0, so the form counts as not traced.
    return !key.empty() && store_.GetInt(key, 0) == 1;
}

void TracingProgress::MarkTraced(const std::string& glyph) {
    const std::string key = KeyOf(glyph);
    if (key.empty()) return;
    store_.SetInt(key, 1);
    store_.Flush();
}

bool TracingProgress::IsLetterTraced(char capital) const {
    if (capital < 'A' || capital > 'Z') return false;
    return IsTraced(std::string(1, capital)) &&
           IsTraced(std::string(1, static_cast<char>(capital - 'A' + 'a')));
}

int TracingProgress::LettersTraced() const {
    int n = 0;
    for (char c = 'A'; c <= 'Z'; ++c) n += IsLetterTraced(c) ? 1 : 0;
    return n;
}

// Counts half-finished letters too: "A" alone adds 1 here but nothing to LettersTraced.
int TracingProgress::FormsTraced() const {
    int n = 0;
    for (char c = 'A'; c <= 'Z'; ++c) {
        n += IsTraced(std::string(1, c)) ? 1 : 0;
        n += IsTraced(std::string(1, static_cast<char>(c - 'A' + 'a'))) ? 1 : 0;
    }
    return n;
}
