#pragma once

// Keys of the key-value store that the outside-service managers own.
namespace ServiceKeys {
// Present once interstitials may be shown at all.
inline constexpr const char* kDoneAds = "done_ads";
// Opens the interstitial gate at start-up when present. Not the "rate" counter of the lessons.
inline constexpr const char* kRateOpensGate = "Rate";
// The remote-configuration values, kept under the same names as the remote keys.
inline constexpr const char* kAdsIntervalAndroid = "ads_interval_android";
inline constexpr const char* kAppOpenAds = "appOpenAds";
inline constexpr const char* kTimeLoadStartApp = "time_load_startapp";
// The month and year the reminder notifications were last planned for.
inline constexpr const char* kMonthNoti = "monthNoti";
inline constexpr const char* kYeahNoti = "YeahNoti";
// The reminders switch of the settings: 0 off; on when absent.
inline constexpr const char* kReminders = "reminders";
}  // namespace ServiceKeys
