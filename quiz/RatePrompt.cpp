/*
 * Opens the rate-us popup when a show finds the stored count at 2 and no done_rate key; other
 * shows add one, so the third show is the one that finds 2.
 */
#include "quiz/RatePrompt.h"

#include "content/StoreKeys.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "quiz/QuizKeys.h"
#include "services/AdRequests.h"

void RatePrompt::OnScreenShown() {
    KeyValueStore& store = Engine::Current()->store();
    const int shown = store.GetInt(QuizKeys::kShowRate, 0);
    if (shown == 2 && !store.HasKey(StoreKeys::kDoneRate)) {
        AdRequests::ShowRateUs();
        store.SetInt(StoreKeys::kDoneRate, 0);
    } else {
        store.AddInt(QuizKeys::kShowRate, 1);
    }
}
