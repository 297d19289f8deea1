#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What an ad SDK reports about one ad.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "INTER", "REWARDED", "BANNER", "MREC"
    std::string networkName;
    std::string placement;
    double revenue = 0;  // US dollars
};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

// A paid event of the second SDK: the value in millionths of the currency unit.
struct AdValue {
    std::string currencyCode;
    int64_t valueMicros = 0;
};

// Where a banner or rectangle ad sits on screen, in the app's 1080x1920 reference space
// (heights from the bottom edge); empty when it is not on screen.
struct AdViewFrame {
    float bottom = 0;
    float height = 0;
    float Top() const { return height > 0 ? bottom + height : 0; }
};

// What a child-directed app asks of an ad SDK before it starts: treat every request as
// directed at children, ads rated at most `maxAdContentRating`, no personalised ads.
struct ChildDirectedSettings {
    bool childDirectedTreatment = true;
    std::string maxAdContentRating = "G";
    bool nonPersonalizedAds = true;
};

// Asked before an ad's click leaves the app: it calls `open` only when a grown-up has let it.
using AdClickGate = std::function<void(std::function<void()> open)>;

enum class AdViewPosition { BottomCenter, TopCenter, Centered };
enum class ScreenOrientation { Portrait, Landscape };
