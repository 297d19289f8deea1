#pragma once

#include <string>

class KeyValueStore;

// What the child has traced, kept in the key-value store across runs (keys in TracingKeys.h).
// A letter counts as traced once both its capital and its small form are.
class TracingProgress {
  public:
    explicit TracingProgress(KeyValueStore& store) : store_(store) {}

    // `glyph` is one letter, "A" or "a"; anything else is never traced.
    bool IsTraced(const std::string& glyph) const;
    // Stores the mark and writes the store out at once.
    void MarkTraced(const std::string& glyph);
    // Both forms of the letter `capital` ('A'..'Z') are traced.
    bool IsLetterTraced(char capital) const;
    // How many letters A-Z have both forms traced (0..26).
    int LettersTraced() const;
    // How many of the 52 forms are traced.
    int FormsTraced() const;

    // The key of a glyph, or "" when it is not a letter.
    static std::string KeyOf(const std::string& glyph);

  private:
    KeyValueStore& store_;
};
