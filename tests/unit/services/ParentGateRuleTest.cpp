/*
 * Exercises a gate that spells out digits in words and passes when they are tapped in order. Start
 * opens a gate with all its tries, Ask changes the question but keeps the tries used, and Press
 * judges one tap at a time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "services/ParentGateRule.h"

using R = ParentGateRule::Result;

// A wrong tap is judged at once and clears the entry. With 4, 7, 2 asked, the taps 7, 4, 2 give
// Wrong, then Pending for a new first digit, then Wrong, as 7 was due.
TEST(ParentGateRule, AsksInWordsAndPassesOnlyTheDigitsInOrder) {
    const struct {
        const char* what;
        std::vector<int> taps;
        std::vector<R> results;
    } cases[] = {
        {"in order", {4, 7, 2}, {R::Pending, R::Pending, R::Passed}},
        {"out of order", {7, 4, 2}, {R::Wrong, R::Pending, R::Wrong}},
        {"a wrong last digit", {4, 7, 3}, {R::Pending, R::Pending, R::Wrong}},
        {"three wrong tries close it", {0, 0, 0, 4}, {R::Wrong, R::Wrong, R::Closed, R::Closed}},
    };
    for (const auto& c : cases) {
        ParentGateRule rule;
        rule.Start({4, 7, 2});
        EXPECT_EQ(rule.Words(), "four, seven, two");
        for (size_t i = 0; i < c.taps.size(); ++i)
            EXPECT_EQ(rule.Press(c.taps[i]), c.results[i]) << c.what << ", tap " << i;
    }
}

TEST(ParentGateRule, AWrongTryStartsOverAndANewQuestionKeepsTheTriesUsed) {
    ParentGateRule rule;
    rule.Start({1, 1, 9});
    EXPECT_EQ(rule.Press(1), R::Pending);
    EXPECT_EQ(rule.Entered(), 1);
    EXPECT_EQ(rule.Press(5), R::Wrong);
    EXPECT_EQ(rule.Entered(), 0);
    EXPECT_EQ(rule.TriesLeft(), 2);
    rule.Ask({0, 3, 8});
    EXPECT_EQ(rule.Words(), "zero, three, eight");
    EXPECT_EQ(rule.TriesLeft(), 2);
    EXPECT_EQ(rule.Press(0), R::Pending);
    EXPECT_EQ(rule.Press(3), R::Pending);
    EXPECT_EQ(rule.Press(8), R::Passed);
    // A new gate gives every try back.
    rule.Start({5, 6, 7});
    EXPECT_EQ(rule.TriesLeft(), ParentGateRule::kTries);
}

// A child tapping at random: every one of the 1000 answers to a question, tried in turn on
// fresh gates, passes exactly once.
TEST(ParentGateRule, OneAnswerInAThousandPasses) {
    int passed = 0;
    for (int guess = 0; guess < 1000; ++guess) {
        ParentGateRule rule;
        rule.Start({6, 0, 9});
        R last = R::Pending;
        // Splits the guess into three digits with leading zeros: 609 gives 6, 0, 9 and 5 gives 0,
        // 0, 5.
        for (int d : {guess / 100, guess / 10 % 10, guess % 10}) {
            last = rule.Press(d);
            // After a wrong tap, the remaining digits would count towards a new attempt.
            if (last != R::Pending) break;
        }
        passed += last == R::Passed;
    }
    EXPECT_EQ(passed, 1);
}
