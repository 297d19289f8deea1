#include <gtest/gtest.h>

#include <memory>

#include "framework/AudioManager.h"
#include "platform/GameObject.h"
#include "unit/support/EngineFixture.h"

namespace {
class AudioManagerTest : public EngineFixture {
  protected:
    void Build() {
        clickA = std::make_shared<AudioClip>(dir / "click_a.wav", 0.1);
        clickB = std::make_shared<AudioClip>(dir / "click_b.wav", 0.1);
        music = std::make_shared<AudioClip>(dir / "music.ogg", 30.0);
        engine->RegisterScene(1, "Audio", [this] {
            GameObject* go = GameObject::Create("AudioManager");
            auto* m = go->AddComponent<AudioManager>();
            auto* tmpl = GameObject::Create("template", go)->AddComponent<AudioSource>();
            tmpl->playOnAwake = false;
            m->audioTemplate = Ref<AudioSource>(tmpl);
            m->musicSource =
                Ref<AudioSource>(GameObject::Create("music", go)->AddComponent<AudioSource>());
            m->audioAsset = std::make_shared<AudioAsset>();
            m->audioAsset->audioDataSet = {{AudioType::Click, clickA},
                                           {AudioType::Click, clickB},
                                           {AudioType::BG_MUSIC, music}};
            manager = Ref<AudioManager>(m);
        });
        ASSERT_TRUE(engine->StartScene(1));
    }
    Ref<AudioManager> manager;
    std::shared_ptr<AudioClip> clickA, clickB, music;
};
}  // namespace

TEST_F(AudioManagerTest, NothingPlaysBeforeSetUpAndTheFirstEntryOfATypeWins) {
    Build();
    EXPECT_EQ(manager->PlayClipOnceShot(clickA), nullptr);
    manager->PlaySound(AudioType::Click);
    EXPECT_TRUE(Logged("PlayAudio"));
    EXPECT_EQ(manager->GetClip(AudioType::Click), nullptr);
    Frames(1);
    EXPECT_EQ(manager->GetClip(AudioType::Click), clickA);
    EXPECT_EQ(manager->GetClip(AudioType::CountDown), nullptr);
}

TEST_F(AudioManagerTest, ThePoolGivesTwoSourcesInOneFrameAndReusesFinishedOnesLater) {
    Build();
    Frames(1);
    AudioSource* a = manager->GetSource();
    a->clip = clickA;
    a->Play();
    AudioSource* b = manager->GetSource();
    EXPECT_NE(a, b);
    b->clip = clickA;
    b->Play();
    Frames(12);  // 0.2 s: both clips have ended
    ASSERT_FALSE(a->isPlaying());
    AudioSource* c = manager->GetSource();
    EXPECT_EQ(c, a);  // the first take of a later frame sweeps and reuses
    EXPECT_TRUE(c->gameObject()->activeSelf());
    EXPECT_FALSE(b->gameObject()->activeSelf());  // swept back into the pool
    EXPECT_EQ(manager->GetSource(), b);
    EXPECT_EQ(manager->audioSourcePool->InUseCount(), 2u);
}

TEST_F(AudioManagerTest, TheSoundSwitchSilencesEveryEffectPooledClicksIncluded) {
    Build();
    Frames(1);
    manager->SetSound(false);
    manager->PlayOnceShot(AudioType::Click);
    manager->PlayOnceShot(clickA);
    EXPECT_EQ(manager->PlayClipOnceShot(clickA), nullptr);
    manager->PlaySound(AudioType::Click);
    EXPECT_FALSE(manager->soundSource);  // nothing was even created
    EXPECT_EQ(manager->audioSourcePool->InUseCount(), 0u);

    manager->SetSound(true);
    manager->PlaySound(AudioType::Click);
    ASSERT_TRUE(manager->soundSource);
    EXPECT_TRUE(manager->soundSource->isPlaying());
    EXPECT_EQ(manager->soundSource->gameObject()->parent(), manager->gameObject());
    AudioSource* shot = manager->PlayClipOnceShot(clickB);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->oneShotsPlaying(), 1u);
}

// Sounds went off while one pooled click played and on again while another was the effects
// source; the first came back from the pool as the effects source still muted, so the quiz's
// letter sounds and clicks on it were silent with the switch on.
TEST_F(AudioManagerTest, APooledSourceMutedWhileOutComesBackFollowingTheSwitch) {
    Build();
    Frames(1);
    manager->PlaySound(AudioType::Click);
    AudioSource* first = manager->soundSource.get();
    manager->SetSound(false);
    EXPECT_TRUE(first->mute);
    AudioSource* other = manager->GetSource();  // another effect takes a source meanwhile
    EXPECT_TRUE(other->mute);                   // handed out muted while sounds are off
    other->clip = clickB;
    other->Play();
    manager->soundSource = Ref<AudioSource>(other);
    manager->SetSound(true);
    EXPECT_FALSE(first->mute);
    EXPECT_FALSE(other->mute);
    Frames(12);  // both clicks have ended
    manager->PlaySound(AudioType::Click);
    ASSERT_EQ(manager->soundSource.get(), first);  // the pool hands the first source back
    EXPECT_FALSE(first->mute);
    AudioSource* letter = manager->PlayClipOnceShot(clickB);
    ASSERT_EQ(letter, first);
    EXPECT_FALSE(letter->mute);
    EXPECT_EQ(letter->oneShotsPlaying(), 1u);

    // A source someone muted by hand is unmuted when the pool hands it out again.
    Frames(12);
    first->mute = true;
    other->mute = true;
    Frames(1);
    EXPECT_FALSE(manager->GetSource()->mute);
}

TEST_F(AudioManagerTest, MusicThatIsOffStartsMuted) {
    Build();
    Frames(1);
    manager->SetMusic(false);
    manager->PlayMusic(AudioType::BG_MUSIC, 0.5f, true);
    AudioSource* src = manager->musicSource.get();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(src->mute);
    manager->SetMusic(true);
    EXPECT_FALSE(src->mute);
}

TEST_F(AudioManagerTest, MusicMutesWithoutPausingAndAMissingTypeStopsItWithAnError) {
    Build();
    Frames(1);
    manager->PlayMusic(AudioType::BG_MUSIC, 0.5f, true);
    AudioSource* src = manager->musicSource.get();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->volume, 0.5f);
    manager->SetMusic(false);
    EXPECT_TRUE(src->mute);
    Frames(60);
    manager->SetMusic(true);
    EXPECT_FALSE(src->mute);
    EXPECT_GT(src->time(), 0.9f);  // the position kept running while muted
    manager->PlayMusic(AudioType::CountDown, 1, false);
    EXPECT_TRUE(Logged("Miss AudioType :CountDown"));
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioManagerTest, AManagerWithoutASoundSetLogsTheErrorInsteadOfThrowing) {
    GameObject::Create("bare")->AddComponent<AudioManager>();
    Frames(1);
    AudioManager::Instance()->PlayOnceShot(AudioType::Click);
    EXPECT_TRUE(Logged("[Exception]AudioManager: no sound set"));
}
