/*
 * Drives the slide-in panel, the tutorial hands and the background music through stepped engine
 * time and checks the state each is left in. Every fixture builds its game objects by hand and
 * fills in the component's public references; the tests then call methods, step the engine and
 * read animator states, active flags, stored keys or the current clip. The music tests also depend
 * on static state of BackgroundMusic, the last draw and the single instance, so a case has to put
 * both in order before the next one begins.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lessons/BackgroundMusic.h"
#include "lessons/PanelHandle.h"
#include "lessons/TutorialHandle.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Animator.h"
#include "unit/support/EngineFixture.h"

namespace {

class PanelTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* go = GameObject::Create("PanelHandle");
        anim = go->AddComponent<Animator>();
        // All three states must exist on the animator, since the tests compare currentState() with
        // these same names.
        for (const char* s : {PanelHandle::kIdle, PanelHandle::kAppear, PanelHandle::kDisappear})
            anim->AddState(s, {0.3f, false, {}});
        panel = go->AddComponent<PanelHandle>();
        panel->animatorPanel = Ref<Animator>(anim);
        Frames(1);
    }
    void Seconds(double s) { engine->StepSeconds(s); }
    Animator* anim = nullptr;
    PanelHandle* panel = nullptr;
};

// A tap shows the panel for 3 s; a second tap 2 s later keeps it in for 3 s after that tap.
TEST_F(PanelTest, ShownPanelSlidesOutThreeSecondsAfterTheLastShow) {
    panel->SetShowPanel();
    EXPECT_EQ(anim->currentState(), PanelHandle::kAppear);
    Seconds(2.0);
    panel->SetShowPanel();
    // Now 4.5 s after the first show and 2.5 s after the second: a hide still counting from the
    // first would have fired at 3 s.
    Seconds(2.5);
    EXPECT_EQ(anim->currentState(), PanelHandle::kAppear);
    // 5.1 s in all, just past the second show's 2 + 3 = 5 s.
    Seconds(0.6);
    EXPECT_EQ(anim->currentState(), PanelHandle::kDisappear);
    EXPECT_FALSE(panel->hidePending());
}

TEST_F(PanelTest, PinnedPanelStaysUntilTheNextCall) {
    panel->SetShowPanel();
    Seconds(1.0);
    panel->FixedPanel();
    // Far longer than the 3 s of a normal show, so a hide left over from SetShowPanel() would have
    // moved the panel to kDisappear by now.
    Seconds(10.0);
    EXPECT_EQ(anim->currentState(), PanelHandle::kIdle);
    panel->HidePanel();
    EXPECT_EQ(anim->currentState(), PanelHandle::kDisappear);
}

class TutorialTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* root = GameObject::Create("TutorialHandle");
        tutorial = root->AddComponent<TutorialHandle>();
        // The hands start inactive, so an active one later can only have been shown by the
        // tutorial.
        for (auto* hand : {&list, &replay, &next}) {
            *hand = GameObject::Create("hand", root);
            (*hand)->SetActive(false);
        }
        tutorial->listTutorial = Ref<GameObject>(list);
        tutorial->replayTutorial = Ref<GameObject>(replay);
        tutorial->nextTutorial = Ref<GameObject>(next);
        Frames(1);
    }
    TutorialHandle* tutorial = nullptr;
    GameObject *list = nullptr, *replay = nullptr, *next = nullptr;
};

TEST_F(TutorialTest, EachHandShowsOncePerInstallation) {
    tutorial->SetListTutorial();
    EXPECT_TRUE(list->activeSelf());
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(engine->store().GetInt("done_list", -1), 0);
    EXPECT_TRUE(Logged("show"));
    tutorial->HideTutorial();
    tutorial->SetListTutorial();
    EXPECT_FALSE(list->activeSelf());

    tutorial->SetReplayTutorial();
    EXPECT_TRUE(replay->activeSelf());
    tutorial->HideTutorial();
    tutorial->SetReplayTutorial();
    EXPECT_FALSE(replay->activeSelf());
}

// The next hand is scheduled: hiding the hands meanwhile does not cancel it.
TEST_F(TutorialTest, NextHandShowsThreeSecondsLaterEvenIfHiddenMeanwhile) {
    tutorial->SetNextTutorial();
    // The key is written by the call itself, 3 s before the hand appears.
    EXPECT_TRUE(engine->store().HasKey("done_next"));
    engine->StepSeconds(1.0);
    tutorial->HideTutorial();
    EXPECT_FALSE(next->activeSelf());
    // 1.0 + 2.1 = 3.1 s since the call, just past the delay.
    engine->StepSeconds(2.1);
    EXPECT_TRUE(next->activeSelf());
    tutorial->HideTutorial();
    tutorial->SetNextTutorial();
    // Longer than the 3 s delay, so a second scheduling would have shown the hand by now.
    engine->StepSeconds(3.5);
    EXPECT_FALSE(next->activeSelf());
}

class MusicTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Static, so a draw made by an earlier test would otherwise carry over and change the
        // first track.
        BackgroundMusic::lastRandomNumber = 0;
    }
    BackgroundMusic* Make(size_t tracks) {
        // Authored while inactive, so that its creation hook sees the tracks.
        GameObject* go = GameObject::Create("BackgroundMusic");
        go->SetActive(false);
        auto* source = go->AddComponent<AudioSource>();
        // Activating the object must not start the source by itself; what plays is left to
        // BackgroundMusic.
        source->playOnAwake = false;
        auto* music = go->AddComponent<BackgroundMusic>();
        music->AudioComponent = Ref<AudioSource>(source);
        for (size_t i = 0; i < tracks; ++i)
            music->Song.push_back(std::make_shared<AudioClip>("track" + std::to_string(i), 2.0));
        go->SetActive(true);
        return music;
    }
    // Which track is current, every 2 s, `n` times.
    std::vector<std::string> Heard(BackgroundMusic* music, int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            auto clip = music->AudioComponent->clip;
            out.push_back(clip ? clip->path() : "-");
            engine->StepSeconds(2.0);
        }
        return out;
    }
};

TEST_F(MusicTest, TrackCountsGiveTheExpectedOrder) {
    struct Case {
        size_t tracks;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        // Two tracks alternate, beginning with the second (the last draw starts as 0).
        {2, {"track1", "track0", "track1", "track0"}},
        // One track plays again instead of waiting forever for another.
        {1, {"track0", "track0", "track0"}},
        // No track: nothing plays.
        {0, {"-", "-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tracks);
        BackgroundMusic::lastRandomNumber = 0;
        BackgroundMusic* music = Make(c.tracks);
        engine->StepFrames(1);
        EXPECT_EQ(Heard(music, static_cast<int>(c.heard.size())), c.heard);
        // The next case needs the instance free: a player created beside a living one removes
        // itself. The extra frame lets the destruction take effect.
        GameObject::Destroy(music->gameObject());
        engine->StepFrames(1);
    }
}

TEST_F(MusicTest, ALaterPlayerRemovesItselfAndKeepsTheMusic) {
    BackgroundMusic* first = Make(3);
    engine->StepFrames(1);
    auto playing = first->AudioComponent->clip;
    // Held through a Ref, which turns false once the object is destroyed; a raw pointer could not
    // be tested after that.
    Ref<GameObject> second(Make(3)->gameObject());
    engine->StepFrames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(BackgroundMusic::instance.get(), first);
    EXPECT_EQ(first->AudioComponent->clip, playing);
}

}  // namespace
