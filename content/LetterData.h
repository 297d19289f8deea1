#pragma once

#include <cctype>
#include <memory>
#include <string>
#include <vector>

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

    // The letter of a lesson, or null.
    static const LetterData* Find(const std::vector<LetterData>& letters, int videoIndex) {
        for (const LetterData& l : letters)
            if (l.videoIndex == videoIndex) return &l;
        return nullptr;
    }
    // What the quiz says after a miss: "It was B!".
    std::string ItWas() const {
        std::string upper = letter;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return "It was " + upper + "!";
    }
};
