/*
 * Steps an animator, a toggle and a slider through calls and frames, and compares what their
 * callbacks recorded with the widgets' own state. In the animator test each expected time builds
 * on the plays and frames before it, so its steps cannot be reordered. The recorded lists in the
 * value test also show, by what is absent, which changes stayed silent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/Animator.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "unit/support/EngineFixture.h"

namespace {
using AnimatorTest = EngineFixture;
using ValueWidgetTest = EngineFixture;
}  // namespace

TEST_F(AnimatorTest, PlayRestartsAStateAndLoopsKeepCounting) {
    auto* anim = GameObject::Create("Arrow")->AddComponent<Animator>();
    float lastT = -1;
    anim->AddState("Idle", {1, true, [&](GameObject*, float t) { lastT = t; }});
    anim->AddState("Beckon", {0.5f, false, [&](GameObject*, float t) { lastT = t; }});
    EXPECT_EQ(anim->currentState(), "Idle");

    anim->Play("Beckon");
    Frames(15);  // 0.25 s
    EXPECT_NEAR(anim->normalizedTime(), 0.5, 1e-3);
    EXPECT_NEAR(lastT, 0.5, 1e-3);
    Frames(30);
    // 45 frames make 0.75 s, 1.5 times the state's 0.5 s, but a state that does not loop stops at
    // 1.
    EXPECT_EQ(anim->normalizedTime(), 1);
    EXPECT_EQ(lastT, 1);

    anim->SetTrigger("Idle");
    EXPECT_EQ(lastT, 0) << "a state is posed as soon as it plays";
    Frames(90);  // 1.5 passes
    // A looping state's time keeps its whole passes (1.5), while the pose callback gets only the
    // part within the current pass (0.5).
    EXPECT_NEAR(anim->normalizedTime(), 1.5, 1e-3);
    EXPECT_NEAR(lastT, 0.5, 1e-3);

    anim->SetTrigger("NoSuchState");
    EXPECT_EQ(anim->currentState(), "Idle");
    Time::SetTimeScale(0);  // game time stands still, and so does the animator
    Frames(30);
    Time::SetTimeScale(1);
    EXPECT_NEAR(anim->normalizedTime(), 1.5, 1e-3);
}

TEST_F(ValueWidgetTest, ToggleAndSliderNotifyOnlyOnChange) {
    GameObject* go = GameObject::Create("Controls");
    auto* toggle = go->AddComponent<Toggle>();
    std::vector<bool> toggled;
    toggle->AddListener([&](bool on) { toggled.push_back(on); });
    toggle->SetIsOn(true);
    toggle->SetIsOn(true);
    toggle->SetIsOnWithoutNotify(false);
    PointerEventData e;
    toggle->OnPointerClick(e);
    toggle->interactable = false;
    toggle->OnPointerClick(e);
    // The entries are the first SetIsOn and the first click, which turns the silently cleared
    // toggle on again. The repeated SetIsOn and the click while not interactable add none.
    EXPECT_EQ(toggled, (std::vector<bool>{true, true}));
    EXPECT_TRUE(toggle->isOn);

    auto* slider = go->AddComponent<Slider>();
    RectTransform* fill = GameObject::Create("Fill", go)->rectTransform();
    slider->fillRect = Ref<RectTransform>(fill);
    slider->minValue = 10;
    slider->maxValue = 20;
    std::vector<float> values;
    slider->AddListener([&](float v) { values.push_back(v); });
    slider->SetValue(15);
    slider->SetValue(99);
    slider->SetValue(20);
    // 99 is clamped to 20, so the later SetValue(20) changes nothing and is not reported.
    EXPECT_EQ(values, (std::vector<float>{15, 20}));
    EXPECT_EQ(fill->anchorMax().x, 1);
    slider->value = 12.5f;  // written directly, as a tween does; the fill catches up
    Frames(1);
    // (12.5 - 10) / (20 - 10) = 0.25 of the range.
    EXPECT_NEAR(fill->anchorMax().x, 0.25, 1e-6);
}
