#pragma once

#include <string>

// The app's sounds by kind. There is no value 0.
enum class AudioType : int {
    BG_MUSIC = 1,
    Click = 2,
    WrongAnswer = 3,
    RightAnswer = 4,
    CountDown = 5
};

// "BG_MUSIC", "Click", ...; the number for a value outside the enumeration.
std::string AudioTypeName(AudioType type);
