#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <vector>

#include "platform/Random.h"

namespace {

std::vector<int> Ints(Random& r, int n, int lo, int hi) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(r.Range(lo, hi));
    return v;
}

// Pinned outputs: any change of engine, seeding or distribution code changes these, which would
// change every seeded flow.
TEST(Random, FixedSeedGivesPinnedValues) {
    Random r(42);
    EXPECT_EQ(Ints(r, 10, 0, 100), (std::vector<int>{6, 24, 50, 62, 81, 28, 36, 44, 50, 57}));
    EXPECT_EQ(r.Range(-1000000, 1000000), 595595);
    EXPECT_EQ(r.Value(), 0.523705602f);
    EXPECT_EQ(r.Range(2.0f, 3.0f), 2.68527126f);
    std::vector<int> deck(10);
    std::iota(deck.begin(), deck.end(), 0);
    r.Shuffle(deck);
    EXPECT_EQ(deck, (std::vector<int>{5, 7, 1, 8, 4, 2, 3, 0, 9, 6}));

    // The engine itself: the standard fixes mt19937_64's 10000th output for the default seed.
    Random standard(5489);
    uint64_t x = 0;
    for (int i = 0; i < 10000; ++i) x = standard.NextBits();
    EXPECT_EQ(x, 9981545732273789042ULL);
}

TEST(Random, SameSeedSameSequenceAndReseedRestarts) {
    Random a(7), b(7), c(8);
    const auto first = Ints(a, 50, 0, 1000);
    EXPECT_EQ(Ints(b, 50, 0, 1000), first);
    EXPECT_NE(Ints(c, 50, 0, 1000), first);
    a.Seed(7);
    EXPECT_EQ(Ints(a, 50, 0, 1000), first);
}

TEST(Random, IntegerRangeExcludesMaximumAndCoversTheRest) {
    Random r(1);
    std::vector<int> seen(4);
    for (int i = 0; i < 10000; ++i) {
        int v = r.Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        ++seen[v - 3];
    }
    for (int count : seen) EXPECT_GT(count, 0);

    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.Range(-3, -2), -3);
    for (int i = 0; i < 1000; ++i) {
        int v = r.Range(INT_MIN, INT_MAX);  // the widest span must not overflow
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(Random, FloatsStayInsideInclusiveBounds) {
    Random r(3);
    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
        float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        float f = r.Range(-2.5f, 4.0f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 4.0f);
    }
    EXPECT_NEAR(sum / 100000, 0.5, 0.01);
    EXPECT_EQ(r.Range(1.5f, 1.5f), 1.5f);
}

TEST(Random, IntegerDrawsAreUnbiased) {
    // With plain modulo, a bound of 2/3 of 2^64 would put two thirds of the draws in its lower
    // half; rejection sampling puts half there.
    Random r(11);
    const uint64_t bound = UINT64_MAX / 3 * 2;
    int lower = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) lower += r.Below(bound) < bound / 2;
    EXPECT_NEAR(static_cast<double>(lower) / n, 0.5, 0.02);

    // Small ranges: each of ten buckets close to a tenth (chi-square, 9 degrees of freedom).
    std::vector<int> buckets(10);
    const int m = 100000;
    for (int i = 0; i < m; ++i) ++buckets[r.Range(0, 10)];
    double chi = 0;
    for (int b : buckets) chi += (b - m / 10.0) * (b - m / 10.0) / (m / 10.0);
    EXPECT_LT(chi, 27.9);  // p = 0.001
}

TEST(Random, ShuffleIsAPermutation) {
    Random r(5);
    std::vector<int> v(100);
    std::iota(v.begin(), v.end(), 0);
    auto shuffled = v;
    r.Shuffle(shuffled);
    EXPECT_NE(shuffled, v);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, v);
    std::vector<int> empty;
    r.Shuffle(empty);  // must not touch anything
    EXPECT_TRUE(empty.empty());
}

}  // namespace
