/*
 * Turns SDK calls into a log of text entries stamped by a clock the test may supply, while
 * readiness and initialization are plain flags the test sets. Loading or initializing changes no
 * flag, so the test has to flip it and raise the matching event itself. Showing a full-screen ad
 * clears its flag, which must be set again before the next ad counts as ready.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/services/IMediationAds.h"

// A scriptable mediation SDK for tests: records every call as "Name(unit)" with the app time
// it was made at; tests raise the callbacks themselves through the public events.
class FakeMediationAds : public IMediationAds {
  public:
    struct Call {
        std::string what;
        double at;
    };
    std::vector<Call> calls;
    std::string sdkKey;
    // InitializeSdk leaves this false until a test sets it.
    bool initialized = false;
    bool interstitialReady = false;
    bool rewardedReady = false;
    // While this is unset, calls are stamped 0.0.
    std::function<double()> clock;

    // Kept in a field and not in `calls`, so Count("SetSdkKey") stays 0.
    void SetSdkKey(const std::string& k) override { sdkKey = k; }
    void InitializeSdk() override { Record("InitializeSdk", ""); }
    bool IsInitialized() const override { return initialized; }
    void LoadInterstitial(const std::string& u) override { Record("LoadInterstitial", u); }
    bool IsInterstitialReady(const std::string&) const override { return interstitialReady; }
    void ShowInterstitial(const std::string& u) override {
        // One flag serves all units: showing one makes the others unready too.
        interstitialReady = false;
        Record("ShowInterstitial", u);
    }
    void LoadRewardedAd(const std::string& u) override { Record("LoadRewardedAd", u); }
    bool IsRewardedAdReady(const std::string&) const override { return rewardedReady; }
    void ShowRewardedAd(const std::string& u) override {
        rewardedReady = false;
        Record("ShowRewardedAd", u);
    }
    void CreateBanner(const std::string& u, AdViewPosition) override { Record("CreateBanner", u); }
    void SetBannerExtraParameter(const std::string&, const std::string& k,
                                 const std::string& v) override {
        // Here the parentheses hold the pair and not the unit, as in
        // "SetBannerExtraParameter(k=v)".
        Record("SetBannerExtraParameter", k + "=" + v);
    }
    void SetBannerBackgroundColor(const std::string& u, Color) override {
        Record("SetBannerBackgroundColor", u);
    }
    void SetBannerWidth(const std::string& u, float) override { Record("SetBannerWidth", u); }
    void ShowBanner(const std::string& u) override { Record("ShowBanner", u); }
    void HideBanner(const std::string& u) override { Record("HideBanner", u); }
    void CreateMRec(const std::string& u, AdViewPosition) override { Record("CreateMRec", u); }
    void ShowMRec(const std::string& u) override { Record("ShowMRec", u); }
    void HideMRec(const std::string& u) override { Record("HideMRec", u); }

    // How many calls were "Name(...)".
    int Count(const std::string& name) const {
        // The "(" ends the compared prefix, so "Show" does not count "ShowBanner(x)"; rfind from
        // position 0 matches at the start of the entry alone.
        int n = 0;
        for (auto& c : calls)
            if (c.what.rfind(name + "(", 0) == 0) ++n;
        return n;
    }
    // App times of the calls of one name, in order.
    std::vector<double> Times(const std::string& name) const {
        std::vector<double> t;
        for (auto& c : calls)
            if (c.what.rfind(name + "(", 0) == 0) t.push_back(c.at);
        return t;
    }

  private:
    void Record(const std::string& name, const std::string& arg) {
        // Calling an empty std::function throws, hence the check before clock().
        calls.push_back({name + "(" + arg + ")", clock ? clock() : 0.0});
    }
};
