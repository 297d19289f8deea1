#pragma once

// Easing curves: map linear progress 0..1 to eased progress. Back and Elastic overshoot
// outside 0..1 in between; every curve is exactly 0 at 0 and exactly 1 at 1.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InElastic,
    OutElastic,
};

float Evaluate(Ease ease, float t);
