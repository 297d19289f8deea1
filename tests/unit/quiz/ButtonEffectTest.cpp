/*
 * Presses and releases a ButtonEffect by calling its pointer handlers directly, then reads the
 * local scale and the haptic tap count. Time moves only through Frames(), so the pulse can be
 * checked at known points of its swing between 1.05 and 0.95.
 */
#include <gtest/gtest.h>

#include "platform/Haptics.h"
#include "platform/ui/RectTransform.h"
#include "quiz/ButtonEffect.h"
#include "unit/support/EngineFixture.h"

namespace {
class ButtonEffectTest : public EngineFixture {
  protected:
    ButtonEffect* Make(bool pulse) {
        GameObject* go = GameObject::Create("btn");
        auto* effect = go->AddComponent<ButtonEffect>();
        // Set before the first frame runs, so the effect has its mode from its first update.
        effect->isScale = pulse;
        Frames(1);
        return effect;
    }
    static float Scale(ButtonEffect* e) { return e->rectTransform()->localScale().x; }
    PointerEventData ev;
};
}  // namespace

TEST_F(ButtonEffectTest, APlainButtonShrinksWhilePressedAndTapsOnce) {
    ButtonEffect* e = Make(false);
    EXPECT_FLOAT_EQ(Scale(e), 1.f);
    e->OnPointerDown(ev);
    EXPECT_FLOAT_EQ(Scale(e), 0.9f);
    EXPECT_EQ(engine->haptics().TapCount(), 1);
    Frames(30);
    EXPECT_FLOAT_EQ(Scale(e), 0.9f);
    e->OnPointerUp(ev);
    EXPECT_FLOAT_EQ(Scale(e), 1.f);
}

TEST_F(ButtonEffectTest, APulsingButtonStopsWhilePressedAndResumesFromItsTop) {
    ButtonEffect* e = Make(true);
    // Half of a 30-frame swing, so the scale lies strictly between the two ends.
    Frames(15);
    const float mid = Scale(e);
    EXPECT_LT(mid, 1.05f);
    EXPECT_GT(mid, 0.95f);
    e->OnPointerDown(ev);
    // Long enough for a pulse still running to move the scale visibly away from 0.9.
    Frames(20);
    EXPECT_FLOAT_EQ(Scale(e), 0.9f);  // the pulse was stopped
    e->OnPointerUp(ev);
    EXPECT_FLOAT_EQ(Scale(e), 1.05f);
    Frames(30);  // one half of the pulse: down to its low point
    EXPECT_NEAR(Scale(e), 0.95f, 1e-3f);
    Frames(30);
    EXPECT_NEAR(Scale(e), 1.05f, 1e-3f);
}

TEST_F(ButtonEffectTest, WithHapticsSwitchedOffAPressStillScalesButDoesNotTap) {
    ButtonEffect* e = Make(false);
    engine->haptics().SetEnabled(false);
    e->OnPointerDown(ev);
    EXPECT_FLOAT_EQ(Scale(e), 0.9f);
    EXPECT_EQ(engine->haptics().TapCount(), 0);
    // The log is searched as well as the counter, so a tap that was only logged would fail too.
    EXPECT_FALSE(Logged("Haptic tap"));
}
