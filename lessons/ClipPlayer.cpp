/*
 * Reaches the scene's clip player and the lesson music through their instance handles; without a
 * music object or its source, the music switch does nothing.
 */
#include "lessons/ClipPlayer.h"

#include "lessons/BackgroundMusic.h"
#include "lessons/VideoManager.h"
#include "platform/audio/AudioSource.h"

ClipPlayer* ClipPlayer::Current() {
    return VideoManager::instance.get();
}

void ClipPlayer::SetLessonMusic(bool isOn) {
    if (BackgroundMusic* music = BackgroundMusic::instance.get())
        if (AudioSource* source = music->AudioComponent.get()) source->mute = !isOn;
}
