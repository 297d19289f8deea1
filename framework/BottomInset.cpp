/*
 * Keeps the app's height callback and works out how content must move to clear that height.
 */
#include "framework/BottomInset.h"

#include <algorithm>

namespace {
std::function<float()>& Source() {
    static std::function<float()> source;
    return source;
}
}  // namespace

float BottomInset::Height() {
    const auto& source = Source();
    return source ? std::max(0.f, source()) : 0.f;
}

void BottomInset::SetSource(std::function<float()> source) {
    Source() = std::move(source);
}

BottomInset::Placement BottomInset::Fit(float bottom, float top, float pivot, float floor,
                                        float ceiling) {
    if (bottom >= floor || top <= bottom) return {};
    if (top - bottom <= ceiling - floor) return {floor - bottom, 1};
    // Content from 0 to 1920 with pivot 960, floor 120 and ceiling 1920 gets scale 0.9375 and lift
    // 60, so it spans 120 to 1920.
    const float scale = std::max(0.f, ceiling - floor) / (top - bottom);
    return {floor - pivot - scale * (bottom - pivot), scale};
}
