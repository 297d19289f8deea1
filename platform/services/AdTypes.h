#pragma once

#include <cstdint>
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

enum class AdViewPosition { BottomCenter, TopCenter, Centered };
enum class ScreenOrientation { Portrait, Landscape };
