/*
 * Checks tapped digits one at a time against the three asked for. Start sets the question and
 * clears the wrong tries, Ask changes only the question, and Press moves entered_ forward or
 * counts a mistake.
 */
#include "services/ParentGateRule.h"

void ParentGateRule::Start(const std::array<int, kDigits>& digits) {
    wrong_ = 0;
    Ask(digits);
}

void ParentGateRule::Ask(const std::array<int, kDigits>& digits) {
    digits_ = digits;
    entered_ = 0;
}

// For 4, 7, 2 the taps 4, 7 return Pending and 2 returns Passed. Tapping 4, 5 returns Wrong and
// the entry starts over at 4; the third mistake returns Closed, which lasts until Start. After
// Passed, call Start or Ask before pressing again, since entered_ is then past the last digit.
ParentGateRule::Result ParentGateRule::Press(int digit) {
    if (wrong_ >= kTries) return Result::Closed;
    if (digit != digits_[static_cast<size_t>(entered_)]) {
        entered_ = 0;
        return ++wrong_ >= kTries ? Result::Closed : Result::Wrong;
    }
    return ++entered_ == kDigits ? Result::Passed : Result::Pending;
}

std::string ParentGateRule::Words() const {
    std::string out;
    for (int i = 0; i < kDigits; ++i) {
        if (i) out += ", ";
        out += Word(digits_[static_cast<size_t>(i)]);
    }
    return out;
}

const char* ParentGateRule::Word(int digit) {
    static const char* const kWords[] = {"zero", "one", "two",   "three", "four",
                                         "five", "six", "seven", "eight", "nine"};
    return digit >= 0 && digit <= 9 ? kWords[digit] : "";
}
