#include "platform/Random.h"

uint64_t Random::Below(uint64_t bound) {
    if (bound == 0) return 0;
    // Values below 2^64 mod bound would make the low results more likely; draw again.
    const uint64_t threshold = (0 - bound) % bound;
    uint64_t x;
    do {
        x = engine_();
    } while (x < threshold);
    return x % bound;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(Below(span)));
}

float Random::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes both ends reachable.
    const uint64_t k = engine_() >> 40;
    return static_cast<float>(static_cast<double>(k) / 16777215.0);
}

float Random::Range(float minInclusive, float maxInclusive) {
    const double t = Value();
    const double v = minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t;
    auto r = static_cast<float>(v);
    // Rounding to float must not step outside the bounds.
    const float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    const float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    return r < lo ? lo : (r > hi ? hi : r);
}
