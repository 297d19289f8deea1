#pragma once

#include <string>

#include "platform/Math.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

class RectTransform;
class CanvasGroup;
class Image;
class Slider;
class Text;

// Tweens of widget fields. Each targets its widget, so Tween::Kill(widget) stops it, and it
// dies with the widget. Start values are read when the tween starts (after any delay).
Tween DOScale(RectTransform* rt, float end, float duration);  // uniform localScale
Tween DOScale(RectTransform* rt, Vector2 end, float duration);
Tween DOAnchorPos(RectTransform* rt, Vector2 end, float duration);
Tween DOAnchorPosX(RectTransform* rt, float end, float duration);
Tween DOAnchorPosY(RectTransform* rt, float end, float duration);
Tween DOFade(CanvasGroup* group, float end, float duration);
Tween DOFade(Image* image, float end, float duration);  // colour alpha
Tween DOFillAmount(Image* image, float end, float duration);
Tween DOValue(Slider* slider, float end, float duration);  // through SetValue (listeners hear it)
// Counts from `from` to `to`, writing the rounded number into the text with "," between
// groups of three digits when asked, inside `format` where "{0}" stands ("+{0}" → "+1,234").
Tween DOCounter(Text* text, int from, int to, float duration, bool addThousandsSeparator = true,
                std::string format = "{0}");

// "1234567" → "1,234,567" (with a leading "-" for negatives).
std::string FormatThousands(long long value);

// The boards' bounce, targeted at the rect transform: running tweens on it are killed and the
// scale is set to the start at once. In: 0 → 1.1 in 0.2 s → 1 in 0.1 s. Out: 1 → 1.1 in
// 0.1 s → 0 in 0.2 s. Both in the default ease; OnComplete on the result runs at the end.
Sequence PopIn(RectTransform* rt);
Sequence PopOut(RectTransform* rt);
