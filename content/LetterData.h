#pragma once

#include <memory>
#include <string>

#include "platform/Math.h"
#include "platform/ui/Sprite.h"

// Per letter: the word of its clip, its video, picture colour and drawing page.
struct LetterData {
    std::string letter;
    std::string word;
    int videoIndex = 0;
    Color color;
    std::shared_ptr<Sprite> drawingPage;
};
