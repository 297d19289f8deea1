#include <gtest/gtest.h>

#include "framework/BottomInset.h"
#include "framework/ScrollInsetPadding.h"

// Content over [bottom, top] placed clear of a floor, under a ceiling: lifted as far as
// needed, shrunk about its pivot only when lifting would pass the ceiling.
TEST(BottomInset, FitLiftsThenShrinks) {
    const struct {
        float bottom, top, pivot, floor, ceiling;
        float lift, scale;
    } cases[] = {
        {400, 1500, 960, 0, 1900, 0, 1},          // nothing to clear
        {400, 1500, 960, 190, 1900, 0, 1},        // already above the banner
        {45, 1090, 960, 190, 1900, 145, 1},       // lifted by what the banner covers
        {510, 1490, 960, 800, 1900, 290, 1},      // lifted above the rectangle ad
        {400, 1600, 960, 800, 1900, 0, 0.9167f},  // shrunk, its bottom on the floor
    };
    for (const auto& c : cases) {
        const auto p = BottomInset::Fit(c.bottom, c.top, c.pivot, c.floor, c.ceiling);
        EXPECT_NEAR(p.scale, c.scale, 1e-3) << c.bottom << ".." << c.top << " over " << c.floor;
        if (c.scale == 1) {
            EXPECT_NEAR(p.lift, c.lift, 1e-3) << c.bottom << ".." << c.top << " over " << c.floor;
        } else {
            // The shrunk content fills the free band exactly.
            EXPECT_NEAR(c.pivot + p.lift + p.scale * (c.bottom - c.pivot), c.floor, 1e-2);
            EXPECT_NEAR(c.pivot + p.lift + p.scale * (c.top - c.pivot), c.ceiling, 1e-2);
        }
    }
}

TEST(BottomInset, HeightComesFromTheSourceAndIsNeverNegative) {
    BottomInset::SetSource(nullptr);
    EXPECT_EQ(BottomInset::Height(), 0);
    BottomInset::SetSource([] { return 170.f; });
    EXPECT_EQ(BottomInset::Height(), 170);
    BottomInset::SetSource([] { return -5.f; });
    EXPECT_EQ(BottomInset::Height(), 0);
    BottomInset::SetSource(nullptr);
}

// A list whose viewport starts 150 above the screen's bottom is padded by what the ad covers.
TEST(BottomInset, ScrollPaddingCoversWhatTheAdHides) {
    auto pad = [](float inset) { return ScrollInsetPadding::PaddingFor(inset, 150, 10, 20); };
    EXPECT_EQ(pad(0), 10);
    EXPECT_EQ(pad(100), 10);        // the ad ends under the viewport
    EXPECT_EQ(pad(170), 10 + 40);   // the banner
    EXPECT_EQ(pad(780), 10 + 650);  // the rectangle ad
}
