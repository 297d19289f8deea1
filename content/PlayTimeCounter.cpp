/*
 * Adds up real frame time and hands it to LearningRecord in whole seconds, from Update once enough
 * has gathered, and on pause or quit.
 */
#include "content/PlayTimeCounter.h"

#include "content/LearningRecord.h"
#include "platform/Engine.h"
#include "platform/Time.h"

void PlayTimeCounter::Update() {
    pending_ += Time::unscaledDeltaTime();
    if (pending_ >= kWriteEvery) Write();
}

void PlayTimeCounter::OnApplicationPause(bool paused) {
    if (paused) Write();
}

void PlayTimeCounter::OnApplicationQuit() {
    Write();
}

void PlayTimeCounter::Write() {
    Engine* engine = Engine::Current();
    // Truncates: 10.4 writes 10 and leaves 0.4. Without an engine the time stays pending.
    const int whole = static_cast<int>(pending_);
    if (!engine || whole <= 0) return;
    // The fraction of a second is kept for the next write.
    pending_ -= whole;
    LearningRecord::AddPlayTime(engine->store(), engine->clock().Now(), whole);
}
