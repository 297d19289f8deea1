/*
 * Builds tweens over widget fields by pairing a getter and a setter lambda and passing them to
 * FloatTo or VectorTo, which create the tween and bind it to the widget. The lambdas hold raw
 * widget pointers, so they rely on that binding: the manager checks for a lost target before it
 * advances a tween. PopIn and PopOut chain two scale tweens into a sequence.
 */
#include "platform/tween/TweenUi.h"

#include <cmath>
#include <cstdlib>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace {

// The widget as a tracking handle (empty for a null widget: the tween then has no target).
Ref<Object> Target(Object* widget) {
    // weak_from_this().lock() gives an empty pointer for an object no shared_ptr owns, where
    // shared_from_this() would throw.
    return widget ? Ref<Object>(widget->weak_from_this().lock()) : Ref<Object>();
}

Tween FloatTo(Object* widget, std::function<float()> get, std::function<void(float)> set, float end,
              float duration) {
    // With a null widget the getter and setter are dropped, so lambdas that captured the null
    // pointer are never called.
    if (!widget) return Tween::To(Ref<Object>(), nullptr, nullptr, end, duration);
    Tween t = Tween::To(Target(widget), std::move(get), std::move(set), end, duration);
    t.SetTarget(static_cast<const Object*>(widget));  // also when not owned by a shared_ptr
    return t;
}

Tween VectorTo(Object* widget, std::function<Vector2()> get, std::function<void(Vector2)> set,
               Vector2 end, float duration) {
    if (!widget) return Tween::To(Ref<Object>(), nullptr, nullptr, end, duration);
    Tween t = Tween::To(Target(widget), std::move(get), std::move(set), end, duration);
    t.SetTarget(static_cast<const Object*>(widget));
    return t;
}

}  // namespace

Tween DOScale(RectTransform* rt, float end, float duration) {
    return DOScale(rt, Vector2{end, end}, duration);
}

Tween DOScale(RectTransform* rt, Vector2 end, float duration) {
    return VectorTo(
        rt, [rt] { return rt->localScale(); }, [rt](Vector2 v) { rt->SetLocalScale(v); }, end,
        duration);
}

Tween DOAnchorPos(RectTransform* rt, Vector2 end, float duration) {
    return VectorTo(
        rt, [rt] { return rt->anchoredPosition(); },
        [rt](Vector2 v) { rt->SetAnchoredPosition(v); }, end, duration);
}

// Only x is read and written, so a DOAnchorPosY tween can run on the same rect without this one
// writing back an old y.
Tween DOAnchorPosX(RectTransform* rt, float end, float duration) {
    return FloatTo(
        rt, [rt] { return rt->anchoredPosition().x; },
        [rt](float v) { rt->SetAnchoredPositionX(v); }, end, duration);
}

Tween DOAnchorPosY(RectTransform* rt, float end, float duration) {
    return FloatTo(
        rt, [rt] { return rt->anchoredPosition().y; },
        [rt](float v) { rt->SetAnchoredPositionY(v); }, end, duration);
}

Tween DOFade(CanvasGroup* group, float end, float duration) {
    return FloatTo(
        group, [group] { return group->alpha; }, [group](float v) { group->alpha = v; }, end,
        duration);
}

Tween DOFade(Image* image, float end, float duration) {
    return FloatTo(
        image, [image] { return image->color.a; }, [image](float v) { image->color.a = v; }, end,
        duration);
}

Tween DOFillAmount(Image* image, float end, float duration) {
    return FloatTo(
        image, [image] { return image->fillAmount; }, [image](float v) { image->fillAmount = v; },
        end, duration);
}

Tween DOValue(Slider* slider, float end, float duration) {
    return FloatTo(
        slider, [slider] { return slider->value; }, [slider](float v) { slider->SetValue(v); }, end,
        duration);
}

std::string FormatThousands(long long value) {
    // Adding 1 before negating keeps the most negative value from overflowing, and the unsigned 1
    // then restores the magnitude: -1234 gives 1233 + 1 = 1234.
    std::string digits = std::to_string(value < 0 ? -(value + 1) + 1ULL : 0ULL + value);
    std::string out;
    // Length of the short first group, 0 when the digits split evenly. "1234567" has lead 1, so
    // commas go before indexes 1 and 4.
    int lead = static_cast<int>(digits.size() % 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        // The subtraction must stay signed. For "12345" lead is 2 and index 1 gives -1, which is
        // no multiple of 3; in size_t it would wrap to one that is, and put a comma after the
        // first digit.
        if (i > 0 && (static_cast<int>(i) - lead) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

Tween DOCounter(Text* text, int from, int to, float duration, bool addThousandsSeparator,
                std::string format) {
    // Tweens the progress and counts in double, so every int lands exactly.
    auto write = [text, from, to, separate = addThousandsSeparator,
                  format = std::move(format)](float e) {
        // Widening `to` first keeps the difference of two distant ints from overflowing.
        double v = from + (static_cast<double>(to) - from) * e;
        long long n = e == 1.f ? to : std::llround(v);
        std::string number = separate ? FormatThousands(n) : std::to_string(n);
        std::string s = format;
        // The search resumes after the inserted number, so each "{0}" of the format is replaced
        // once. With "+{0}" and "1,234", `at` goes from 1 to 6.
        for (size_t at = s.find("{0}"); at != std::string::npos; at = s.find("{0}", at)) {
            s.replace(at, 3, number);
            at += number.size();
        }
        text->SetText(std::move(s));
    };
    // The start is a constant 0 and the end 1, so the setter receives plain progress and whatever
    // the text shows beforehand plays no part.
    return FloatTo(
        text, [] { return 0.f; }, std::move(write), 1.f, duration);
}

Sequence PopIn(RectTransform* rt) {
    Sequence s = Sequence::Create();
    if (!rt) return s;
    // Older tweens go first, or they would overwrite the start scale on the next Tick.
    Tween::Kill(rt);
    rt->SetLocalScale({0, 0});
    return s.Append(DOScale(rt, 1.1f, 0.2f)).Append(DOScale(rt, 1.f, 0.1f)).SetTarget(rt);
}

Sequence PopOut(RectTransform* rt) {
    Sequence s = Sequence::Create();
    if (!rt) return s;
    Tween::Kill(rt);
    // Restores full size even if a PopIn was cut off halfway, so the bounce starts from the same
    // scale each time.
    rt->SetLocalScale({1, 1});
    return s.Append(DOScale(rt, 1.1f, 0.1f)).Append(DOScale(rt, 0.f, 0.2f)).SetTarget(rt);
}
