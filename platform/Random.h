#pragma once

#include <cstdint>
#include <iterator>
#include <random>
#include <utility>

// The app's one source of randomness. The engine (mt19937_64) and the distributions below are
// fully defined here, so a seed gives the same numbers with every compiler and standard library
// (the standard's own distributions are implementation-defined).
class Random {
  public:
    explicit Random(uint64_t seed) : engine_(seed) {}

    void Seed(uint64_t seed) { engine_.seed(seed); }

    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1].
    float Value();
    // Uniform in [0, bound); 0 when bound is 0. Unbiased.
    uint64_t Below(uint64_t bound);
    uint64_t NextBits() { return engine_(); }

    // Fisher-Yates shuffle of a random-access range.
    template <typename It>
    void Shuffle(It first, It last) {
        auto n = last - first;
        for (decltype(n) i = n - 1; i > 0; --i)
            std::swap(first[i],
                      first[static_cast<decltype(n)>(Below(static_cast<uint64_t>(i) + 1))]);
    }
    template <typename Container>
    void Shuffle(Container& c) {
        Shuffle(std::begin(c), std::end(c));
    }

  private:
    std::mt19937_64 engine_;
};
