#pragma once

#include <functional>

// The height, from the bottom of the 1080x1920 reference space, that something drawn over the
// app takes at the moment (a banner or a rectangle ad). Views keep their exits, labels and
// rows clear of it. The app says where the height comes from; without a source it is 0.
class BottomInset {
  public:
    static float Height();
    static void SetSource(std::function<float()> source);

    // How to place content that spans [bottom, top] (heights from the screen's bottom) so
    // that it starts at `floor` or above: lifted as far as needed, and shrunk about the height
    // `pivot` as well when lifting alone would pass `ceiling`.
    struct Placement {
        float lift = 0;
        float scale = 1;
    };
    static Placement Fit(float bottom, float top, float pivot, float floor, float ceiling);
};
