/*
 * Counts and logs each tap; while switched off, neither happens.
 */
#include "platform/Haptics.h"

#include <string>

#include "platform/Log.h"

void Haptics::TapMedium() {
    if (!enabled_) return;
    ++taps_;
    Log::Info("Haptic tap (medium) #" + std::to_string(taps_));
}
