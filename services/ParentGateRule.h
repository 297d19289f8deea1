#pragma once

#include <array>
#include <string>

// The grown-ups' gate's rule: three digits are asked for in words ("four, seven, two") and
// must be tapped in that order on a keypad. A child who cannot read passes by chance about
// once in a thousand tries; three wrong tries in a row close the gate.
class ParentGateRule {
  public:
    static constexpr int kDigits = 3;
    static constexpr int kTries = 3;
    enum class Result { Pending, Passed, Wrong, Closed };

    // A new gate: the digits to ask for, the tries back to full.
    void Start(const std::array<int, kDigits>& digits);
    // A new question after a wrong try; the tries used stay used.
    void Ask(const std::array<int, kDigits>& digits);
    // A digit tapped.
    Result Press(int digit);

    const std::array<int, kDigits>& Digits() const { return digits_; }
    int Entered() const { return entered_; }
    int TriesLeft() const { return kTries - wrong_; }
    // "four, seven, two"
    std::string Words() const;
    static const char* Word(int digit);

  private:
    std::array<int, kDigits> digits_{};
    int entered_ = 0;
    int wrong_ = 0;
};
