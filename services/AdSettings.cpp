/*
 * Reads the ad identifiers and audience flags from Settings and checks the identifiers by shape
 * alone, without asking any SDK whether they exist. From only copies values, so malformed ones are
 * kept until Problems is called; it returns one message per failed check, and an empty list means
 * that all of them passed.
 */
#include "services/AdSettings.h"

#include <cctype>

#include "platform/Settings.h"

namespace {
// Tests n characters starting at from; a string too short for that range fails before any
// character is read. Longer strings can pass, which is why the callers compare the exact size
// first.
bool AllOf(const std::string& s, size_t from, size_t n, int (*pred)(int)) {
    if (s.size() < from + n) return false;
    for (size_t i = from; i < from + n; ++i)
        if (!pred(static_cast<unsigned char>(s[i]))) return false;
    return true;
}
// Upper-case A to F is rejected, so an ID pasted in capitals fails.
int IsLowerHex(int c) {
    return std::isdigit(c) || (c >= 'a' && c <= 'f');
}
int IsKeyChar(int c) {
    return std::isalnum(c) || c == '-' || c == '_';
}
}  // namespace

AdSettings AdSettings::From(const Settings& s) {
    AdSettings a;
    a.MediationSdkKey = s.GetString("MediationSdkKey");
    a.InterstitialAdUnitId = s.GetString("InterstitialAdUnitId");
    a.RewardedAdUnitId = s.GetString("RewardedAdUnitId");
    a.BannerAdUnitId = s.GetString("BannerAdUnitId");
    a.MrecAdUnitId = s.GetString("MrecAdUnitId");
    a.BackupInterstitialAdUnitId = s.GetString("BackupInterstitialAdUnitId");
    a.AppOpenAdUnitId = s.GetString("AppOpenAdUnitId");
    a.MediationProviderName = s.GetString("MediationProviderName");
    a.MediationAttributionCode = s.GetString("MediationAttributionCode");
    a.testMode = s.GetBool("adsTestMode", false);
    // The fallbacks take the cautious side: child-directed, rating G and non-personalized unless
    // the settings say otherwise.
    a.childDirected.childDirectedTreatment = s.GetBool("adsChildDirected", true);
    a.childDirected.maxAdContentRating = s.GetString("adsMaxContentRating", "G");
    a.childDirected.nonPersonalizedAds = s.GetBool("adsNonPersonalized", true);
    return a;
}

bool AdSettings::IsMediationUnitId(const std::string& id) {
    return id.size() == 16 && AllOf(id, 0, 16, IsLowerHex);
}

// The layout is 11 prefix characters, 16 digits, a slash and 10 digits: 11 + 16 puts the slash at
// index 27, the last digits start at 28, and the total is 38. The size test comes first, so
// reading index 27 stays in bounds.
bool AdSettings::IsSecondSdkUnitId(const std::string& id) {
    // The SDK's fixed prefix is 11 lower-case letters and dashes.
    return id.size() == 38 &&
           AllOf(id, 0, 11, [](int c) { return (c >= 'a' && c <= 'z') || c == '-' ? 1 : 0; }) &&
           AllOf(id, 11, 16, [](int c) { return std::isdigit(c); }) && id[27] == '/' &&
           AllOf(id, 28, 10, [](int c) { return std::isdigit(c); });
}

bool AdSettings::IsSdkKey(const std::string& key) {
    return key.size() == 86 && AllOf(key, 0, 86, IsKeyChar);
}

std::vector<std::string> AdSettings::Problems() const {
    std::vector<std::string> out;
    if (!IsSdkKey(MediationSdkKey))
        out.push_back("\"MediationSdkKey\" must be 86 letters, digits, '-' or '_'");
    // Pairs each setting's name with a pointer to its value, so messages name the setting without
    // printing what it holds.
    const std::pair<const char*, const std::string*> units[] = {
        {"InterstitialAdUnitId", &InterstitialAdUnitId},
        {"RewardedAdUnitId", &RewardedAdUnitId},
        {"BannerAdUnitId", &BannerAdUnitId},
        {"MrecAdUnitId", &MrecAdUnitId}};
    for (auto& [name, value] : units)
        if (!IsMediationUnitId(*value))
            out.push_back(std::string("\"") + name + "\" must be 16 lower-case hexadecimal digits");
    const std::pair<const char*, const std::string*> second[] = {
        {"BackupInterstitialAdUnitId", &BackupInterstitialAdUnitId},
        {"AppOpenAdUnitId", &AppOpenAdUnitId}};
    for (auto& [name, value] : second)
        if (!IsSecondSdkUnitId(*value))
            out.push_back(std::string("\"") + name +
                          "\" must be the SDK's 11-character prefix, 16 digits, '/' and 10 digits");
    // These two have no fixed shape to check, so only an empty value is reported.
    if (MediationProviderName.empty()) out.push_back("\"MediationProviderName\" is missing");
    if (MediationAttributionCode.empty()) out.push_back("\"MediationAttributionCode\" is missing");
    return out;
}
