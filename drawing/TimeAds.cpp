/*
 * Logs a line without waiting first, then again after each random pause, for as long as Tick runs.
 */
#include "drawing/TimeAds.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"

void TimeAds::Awake() {
    StartCoroutine(Tick());
}

Routine TimeAds::Tick() {
    while (true) {
        Log::Info("Show Time Ads");
        co_await Wait(static_cast<float>(Engine::Current()->random().Range(180, 500)));
    }
}
