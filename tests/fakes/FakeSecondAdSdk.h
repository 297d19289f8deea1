/*
 * Hands out interstitial objects that count what is asked of them, and queues app-open requests
 * with their callbacks for a test to answer. The fake shares ownership of each interstitial, so a
 * test can still inspect one the app has let go. Loading does not make an ad ready: the test sets
 * `loaded`.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/ISecondAdSdk.h"

// A scriptable second ad SDK for tests. Interstitial objects and app-open ads record what the
// app asks of them; tests raise their events (from any thread) and answer app-open loads.
class FakeSecondAdSdk : public ISecondAdSdk {
  public:
    class Interstitial : public IInterstitialAdObject {
      public:
        std::string unit;
        int loads = 0, shows = 0;
        bool loaded = false, destroyed = false;
        void LoadAd() override { ++loads; }
        bool IsLoaded() const override { return loaded; }
        void Show() override { ++shows; }
        // The object itself lives on in `interstitials`, where the flag can be read.
        void Destroy() override { destroyed = true; }
    };
    class AppOpen : public IAppOpenAdObject {
      public:
        int shows = 0;
        void Show() override { ++shows; }
    };
    struct AppOpenRequest {
        std::string unit;
        ScreenOrientation orientation;
        AppOpenLoaded done;
    };

    int initializations = 0;
    std::vector<std::shared_ptr<Interstitial>> interstitials;
    std::vector<AppOpenRequest> appOpenRequests;

    // The callback is neither kept nor called; the count is the one trace of the request.
    void Initialize(std::function<void()>) override { ++initializations; }
    std::shared_ptr<IInterstitialAdObject> CreateInterstitial(const std::string& u) override {
        auto ad = std::make_shared<Interstitial>();
        ad->unit = u;
        interstitials.push_back(ad);
        return ad;
    }
    void LoadAppOpenAd(const std::string& u, ScreenOrientation o, AppOpenLoaded done) override {
        appOpenRequests.push_back({u, o, std::move(done)});
    }
    // Null before the first CreateInterstitial; otherwise the fake still owns the object returned.
    Interstitial* Latest() const {
        return interstitials.empty() ? nullptr : interstitials.back().get();
    }
};
