#pragma once

#include <algorithm>

#include "platform/Math.h"

// Where the 1080x1920 reference space sits in a target of w x h pixels: scaled to fit,
// centred, with bars on the other axis. Reference y is up; pixel y is down.
struct ReferenceViewport {
    static constexpr float kWidth = 1080, kHeight = 1920;

    float scale = 0.5f;
    float offsetX = 0, offsetY = 0;
    int width = 540, height = 960;

    static ReferenceViewport Fit(int w, int h) {
        ReferenceViewport v;
        v.width = w;
        v.height = h;
        v.scale = std::min(w / kWidth, h / kHeight);
        v.offsetX = (w - kWidth * v.scale) / 2;
        v.offsetY = (h - kHeight * v.scale) / 2;
        return v;
    }

    float PixelX(float refX) const { return offsetX + refX * scale; }
    float PixelY(float refY) const { return offsetY + (kHeight - refY) * scale; }
    Vector2 ToReference(float px, float py) const {
        return {(px - offsetX) / scale, kHeight - (py - offsetY) / scale};
    }
};
