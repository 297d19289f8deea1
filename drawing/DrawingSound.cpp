/*
 * Passes sound requests on to the shared AudioManager and drops them silently when there is none,
 * so callers need no check.
 */
#include "drawing/DrawingSound.h"

#include "framework/AudioManager.h"

void DrawingSound::Click() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOnceShot(AudioType::Click);
}

void DrawingSound::Play(AudioType type) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(type);
}

void DrawingSound::PlayClip(const std::shared_ptr<AudioClip>& clip) {
    if (!clip) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(clip);
}
