#include "lessons/BackgroundMusic.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

void BackgroundMusic::Awake() {
    if (!Register()) return;
    GameObject::DontDestroyOnLoad(gameObject());
    if (Song.empty()) return;  // nothing to play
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
