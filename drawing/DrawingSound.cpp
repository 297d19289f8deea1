#include "drawing/DrawingSound.h"

#include "framework/AudioManager.h"

void DrawingSound::Click() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOnceShot(AudioType::Click);
}
