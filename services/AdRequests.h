#pragma once

#include <functional>
#include <string>

// The one way the other features reach the services: the ad requests of the screens, the
// loading-ad popup of the main menu, the rate-us prompt and the reminders switch. Each request
// hands over the rest of its step as a completion; without the controller behind it (a scene built
// for a test) the step simply goes on, except a reward, which is never granted without an ad.
class AdRequests {
  public:
    // The interstitial gate, no ad-shown callback, the interval respected: `actionDone` runs
    // exactly once.
    static void ShowAdUnit(std::function<void()> actionDone, const std::string& position);
    // A rewarded ad: `actionDone` runs only when the reward is earned.
    static void ShowRewardVideo(std::function<void()> actionDone, const std::string& position);
    static void ShowMRECs();
    static void HideMRECs();
    // The height at the bottom of the reference space that the banner or rectangle ad on
    // screen takes (0 when neither is).
    static float BottomInset();
    // Opens the interstitial gate for good.
    static void SetDone();

    // The app-open ad at the end of the loading bar: `actionDone` runs exactly once.
    static void ShowAdIfAvailable(std::function<void()> actionDone);
    // The loading routine has handed over to the menu: returns to the foreground may show
    // app-open ads from now on.
    static void OnLoadingFinished();
    // Shows the loading-ad popup and passes through it: `action` runs exactly once.
    static void ShowLoadAds(std::function<void()> action);

    // Opens the rate-us popup (nothing where the scene has none).
    static void ShowRateUs();

    // The grown-ups' gate before anything that leaves the app (a store or web page): `onPass`
    // runs only when a grown-up passes it, `onCancel` when it is closed otherwise. Where the
    // scene has no gate, nothing is opened.
    static void AskParent(std::function<void()> onPass, std::function<void()> onCancel = {});

    // The reminders switch of the settings: stored, and applied to the planned reminders.
    static bool RemindersOn();
    static void SetReminders(bool isOn);

    // A full-screen ad (interstitial, rewarded, backup or app-open) or the rate-us prompt is
    // over the app. On the phone a full-screen ad pauses the app, so a screen that keeps time
    // holds its clock while this is true.
    static bool IsAppCovered();
};
