#include "lessons/BackgroundMusic.h"

#include "content/DataUser.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

void BackgroundMusic::Awake() {
    if (!Register()) return;
    GameObject::DontDestroyOnLoad(gameObject());
    if (Song.empty()) return;  // nothing to play
    // The settings apply the music switch a moment after the scene starts; music that is off
    // must not be heard in between, so the stored switch holds from the first track on.
    DataUser* user = DataUser::Current();
    DataSaveUser* save = user ? user->DataSave() : nullptr;
    if (AudioSource* source = AudioComponent.get(); source && save) source->mute = !save->isMusicOn;
    PlayGameMusic();
    StartCoroutine(AudioPlay());
}

void BackgroundMusic::PlayGameMusic() {
    if (Song.empty()) return;
    const int pick = generateRandomNumber(0, static_cast<int>(Song.size()));
    if (AudioSource* source = AudioComponent.get()) {
        source->clip = Song[static_cast<size_t>(pick)];
        source->Play();
    }
}

int BackgroundMusic::generateRandomNumber(int min, int max) {
    // A single track cannot be followed by another: it plays again.
    if (max - min <= 1) {
        lastRandomNumber = min;
        return min;
    }
    int pick;
    do {
        pick = Engine::Current()->random().Range(min, max);
    } while (pick == lastRandomNumber);
    lastRandomNumber = pick;
    return pick;
}

Routine BackgroundMusic::AudioPlay() {
    for (;;) {
        AudioSource* source = AudioComponent.get();
        const float length = source && source->clip ? source->clip->length() : 0.f;
        co_await Wait(length);
        PlayGameMusic();
    }
}
