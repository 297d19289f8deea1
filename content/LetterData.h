#pragma once

#include <memory>
#include <string>

#include "platform/Math.h"
#include "platform/audio/AudioClip.h"
#include "platform/ui/Sprite.h"

// Per letter: the word of its clip, its video, picture colour and drawing page, and the
// recordings and picture that teach it. A pack without the recordings or the word's picture
// gets the lesson's "SoundClip" and "coverImage" in their place, so every field below is set
// for a letter whose videoIndex names a lesson.
struct LetterData {
    std::string letter;
    std::string word;
    int videoIndex = 0;
    Color color;
    std::shared_ptr<Sprite> drawingPage;
    std::shared_ptr<AudioClip> nameSound;    // "B"
    std::shared_ptr<AudioClip> phonicSound;  // "/b/"
    std::shared_ptr<AudioClip> wordSound;    // "ball"
    std::shared_ptr<Sprite> wordPicture;     // a ball
};
