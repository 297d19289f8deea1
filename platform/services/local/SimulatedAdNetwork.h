#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/Ref.h"
#include "platform/services/IMediationAds.h"
#include "platform/services/ISecondAdSdk.h"
#include "platform/services/local/AdOverlay.h"

class IDevice;
class ServiceScheduler;
class WorkerThread;

// How a simulated ad slot answers: ads load and show (Ready), no ad is ever filled (None), or
// ads load but fail when shown (Fail).
enum class AdFill { Ready, None, Fail };
enum class AdSlot { Interstitial, Rewarded, Banner, Mrec, Backup, AppOpen };

// A local ad network standing in for both ad SDKs, so the app is complete on desktop: ads
// load after a delay on the app's clock, are real views over the app (AdOverlay), pay a
// made-up price and raise the SDKs' events. The mediation SDK's events come on the main
// thread; the second SDK's come from a worker thread, as the real one's do.
class SimulatedAdNetwork : public IMediationAds,
                           public ISecondAdSdk,
                           public std::enable_shared_from_this<SimulatedAdNetwork> {
  public:
    static constexpr const char* kNetworkName = "Glyphie Local Ads";
    static constexpr double kInterstitialPrice = 0.0125;
    static constexpr double kRewardedPrice = 0.021;
    static constexpr double kBannerPrice = 0.0004;
    static constexpr double kMrecPrice = 0.0011;
    static constexpr int64_t kAppOpenMicros = 8000;

    SimulatedAdNetwork(std::shared_ptr<ServiceScheduler> scheduler,
                       std::shared_ptr<WorkerThread> worker, std::shared_ptr<IDevice> device,
                       Ref<AdOverlay> overlay);

    // The mediation SDK.
    void SetSdkKey(const std::string& sdkKey) override;
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized_; }
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId) override;
    void CreateBanner(const std::string& adUnitId, AdViewPosition position) override;
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                 const std::string& value) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
    void SetBannerWidth(const std::string& adUnitId, float width) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void CreateMRec(const std::string& adUnitId, AdViewPosition position) override;
    void ShowMRec(const std::string& adUnitId) override;
    void HideMRec(const std::string& adUnitId) override;
    AdViewFrame BannerFrame(const std::string& adUnitId) const override;
    AdViewFrame MRecFrame(const std::string& adUnitId) const override;

    // Both SDKs.
    void SetChildDirectedSettings(const ChildDirectedSettings& settings) override;
    void SetClickGate(AdClickGate gate) override;
    const ChildDirectedSettings& ChildDirected() const { return childDirected_; }

    // The second SDK.
    void Initialize(std::function<void()> done) override;
    std::shared_ptr<IInterstitialAdObject> CreateInterstitial(const std::string& adUnitId) override;
    void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation,
                       AppOpenLoaded done) override;

    // Control of the simulation (settings, flows).
    void SetFill(AdSlot slot, AdFill fill) { fill_[static_cast<int>(slot)] = fill; }
    void SetAllFills(AdFill fill) { fill_.fill(fill); }
    AdFill Fill(AdSlot slot) const { return fill_[static_cast<int>(slot)]; }
    static std::optional<AdFill> ParseFill(const std::string& name);
    double loadDelay = 1.0;
    double initSeconds = 0.3;
    double closeDelay = 2.0;
    int rewardSeconds = 5;

    // What is on screen: "InterstitialAd", "RewardedAd", ... or "" when nothing is.
    std::string ShownAd() const;
    // As the close button; a rewarded ad closed before its countdown ends grants nothing.
    bool CloseShownAd();
    // Ends a rewarded ad's countdown at once, granting the reward.
    bool FinishReward();
    bool BannerVisible() const;
    bool MrecVisible() const;

    // 86 characters of letters, digits, '-' and '_'.
    static bool IsWellFormedSdkKey(const std::string& key);

  private:
    class BackupInterstitial;
    class AppOpenAd;
    struct FullAd {
        bool loading = false;
        bool ready = false;
    };
    struct ViewAd {
        bool created = false, loaded = false, shown = false, paid = false;
        uint64_t generation = 0;
        Color background{0, 0, 0, 1};
        float width = 0;
    };
    struct Showing {
        AdOverlay::Kind kind = AdOverlay::Kind::Interstitial;
        std::string unit;
        uint64_t closeTimer = 0;
        uint64_t rewardTimer = 0;
        int secondsLeft = 0;
        bool rewarded = false;
        std::function<void(SimulatedAdNetwork&)> onClose;
        std::function<void()> onClick;
        bool closeShown = false;
        std::string countdown;
        float progress = 0;
    };
    // The two SDKs' full-screen ads, each SDK's own.
    static constexpr int kMediation = 0, kSecond = 1;
    static int SdkOf(AdOverlay::Kind kind);

    void Later(double seconds, std::function<void(SimulatedAdNetwork&)> action);
    void OffThread(std::function<void()> raise);
    bool Reachable() const;
    AdError LoadError(AdSlot slot) const;
    AdInfo Info(const std::string& unit, const char* format, double revenue) const;
    // Puts a full-screen ad on the overlay, over the other SDK's if that one is showing; false
    // when this SDK already shows one. The close button shows after `closeAfter` seconds (at
    // once for 0).
    bool Present(AdOverlay::Kind kind, const std::string& unit,
                 std::function<void(SimulatedAdNetwork&)> onClose, std::function<void()> onClick,
                 double closeAfter);
    void Dismiss(AdOverlay::Kind kind);
    // Draws an SDK's ad on the overlay (again, when the one over it has gone).
    void Draw(int sdk);
    void SetCountdown(const std::string& text, float progress);
    bool CloseAd(int sdk);
    void TickReward(const std::string& unit);
    void LoadView(bool isMrec, const std::string& unit);
    void RefreshViews();

    std::shared_ptr<ServiceScheduler> scheduler_;
    std::shared_ptr<WorkerThread> worker_;
    std::shared_ptr<IDevice> device_;
    Ref<AdOverlay> overlay_;
    std::array<AdFill, 6> fill_{};
    std::string sdkKey_;
    bool initStarted_ = false, initialized_ = false;
    std::map<std::string, FullAd> interstitials_, rewardeds_;
    std::map<std::string, ViewAd> banners_, mrecs_;
    ChildDirectedSettings childDirected_;
    std::optional<Showing> screens_[2];
    int top_ = -1;
};
