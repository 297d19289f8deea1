#pragma once

#include <string>
#include <vector>

#include "platform/services/AdTypes.h"

class Settings;

// The ad SDKs' settings of the settings file, with the forms their values must have. The SDK
// key is a secret of the publisher: it is never written to the log, not even when malformed.
struct AdSettings {
    std::string MediationSdkKey;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string BannerAdUnitId;
    std::string MrecAdUnitId;
    std::string BackupInterstitialAdUnitId;
    std::string AppOpenAdUnitId;
    std::string MediationProviderName;
    std::string MediationAttributionCode;
    bool testMode = false;
    // What the ad SDKs are told of the app's audience ("adsChildDirected",
    // "adsMaxContentRating", "adsNonPersonalized"); children, "G" and none personalised
    // unless the file says otherwise.
    ChildDirectedSettings childDirected;

    static AdSettings From(const Settings& settings);
    // One line per setting that is missing or not of its form, naming the setting.
    std::vector<std::string> Problems() const;

    // 16 lower-case hexadecimal digits.
    static bool IsMediationUnitId(const std::string& id);
    // The SDK's 11-character prefix, 16 digits, "/", 10 digits.
    static bool IsSecondSdkUnitId(const std::string& id);
    // 86 letters, digits, '-' or '_'.
    static bool IsSdkKey(const std::string& key);
};
