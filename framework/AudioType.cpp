/*
 * Turns a sound type into text for log messages.
 */
#include "framework/AudioType.h"

std::string AudioTypeName(AudioType type) {
    switch (type) {
        case AudioType::BG_MUSIC:
            return "BG_MUSIC";
        case AudioType::Click:
            return "Click";
        case AudioType::WrongAnswer:
            return "WrongAnswer";
        case AudioType::RightAnswer:
            return "RightAnswer";
        case AudioType::CountDown:
            return "CountDown";
    }
    // Reached only by a value cast from outside the enumeration, so 7 gives "7".
    return std::to_string(static_cast<int>(type));
}
