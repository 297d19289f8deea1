/*
 * Plays both ad SDKs from one object: a load waits on the scheduler, then the slot's fill and the
 * device's reachability decide between a loaded and a failed event. Full-screen ads go through
 * Present, which fills the SDK's entry in screens_ and draws it; closing runs the stored onClose,
 * which calls Dismiss and reports the end. Banners and rectangles instead keep flags per ad unit,
 * and RefreshViews redraws the overlay from them after every change. Scheduled work holds the
 * network weakly, so the object must be owned by a shared_ptr, and pending callbacks lapse once it
 * is gone.
 */
#include "platform/services/local/SimulatedAdNetwork.h"

#include <atomic>
#include <cctype>

#include "platform/Log.h"
#include "platform/UrlOpener.h"
#include "platform/services/IDevice.h"
#include "platform/services/local/ServiceScheduler.h"
#include "platform/services/local/WorkerThread.h"

using Kind = AdOverlay::Kind;

namespace {
const AdError kNotInitialised{-5601, "The SDK is not initialised"};
const AdError kNotReady{-24, "No ad is ready for this ad unit"};
const AdError kShowFailed{-4205, "The ad could not be shown"};
const AdError kBusy{-23, "Another ad is on screen"};

void LogClick() {
    Log::Info("Ad clicked: the advertiser's page would open");
    UrlOpener::OpenURL("https://ads.glyphie.invalid/advertiser");
}
}  // namespace

// The second SDK's interstitial object. Its events are raised from the worker thread.
class SimulatedAdNetwork::BackupInterstitial
    : public IInterstitialAdObject,
      public std::enable_shared_from_this<SimulatedAdNetwork::BackupInterstitial> {
  public:
    BackupInterstitial(std::weak_ptr<SimulatedAdNetwork> network, std::string unit)
        : network_(std::move(network)), unit_(std::move(unit)) {}

    // A call during a running load is dropped without an event. The result arrives through Later
    // on the scheduler's thread, and only the event itself is handed to the worker.
    void LoadAd() override {
        auto n = network_.lock();
        if (!n || destroyed_ || loading_) return;
        loading_ = true;
        std::weak_ptr<BackupInterstitial> self = weak_from_this();
        n->Later(n->loadDelay, [self](SimulatedAdNetwork& net) {
            auto ad = self.lock();
            if (!ad || ad->destroyed_) return;
            // Both flags are settled before the event is posted, so a handler already sees
            // IsLoaded() as true and may call LoadAd again after a failure.
            ad->loading_ = false;
            if (net.Reachable() && net.Fill(AdSlot::Backup) != AdFill::None) {
                ad->loaded_ = true;
                // The strong pointer keeps the object alive until the worker has raised the event,
                // even if the app lets go of it in between.
                net.OffThread([ad] { ad->onLoaded.Invoke(); });
            } else {
                const AdError e = net.LoadError(AdSlot::Backup);
                net.OffThread([ad, e] { ad->onFailedToLoad.Invoke(e); });
            }
        });
    }
    bool IsLoaded() const override { return loaded_; }
    void Show() override {
        auto n = network_.lock();
        if (!n) return;
        std::weak_ptr<BackupInterstitial> self = weak_from_this();
        // Failures are reported on the next tick, never from inside Show. The outer lambda
        // captures by reference and is only called before Show returns; the queued one holds
        // copies.
        auto fail = [&](AdError e) {
            n->Later(0, [self, e](SimulatedAdNetwork& net) {
                auto ad = self.lock();
                if (!ad || ad->destroyed_) return;
                net.OffThread([ad, e] { ad->onFailedToShow.Invoke(e); });
            });
        };
        if (destroyed_ || !loaded_) return fail(kNotReady);
        // From here on the ad is used up, even if showing then fails: the app has to load again
        // after kShowFailed or kBusy, and a second Show answers kNotReady.
        loaded_ = false;  // an interstitial object shows once
        if (n->Fill(AdSlot::Backup) == AdFill::Fail) return fail(kShowFailed);
        auto onClose = [self](SimulatedAdNetwork& net) {
            // Dismiss comes before the check on the object, so the overlay is cleared even when
            // the app has released or destroyed the ad while it was on screen.
            net.Dismiss(Kind::BackupInterstitial);
            auto ad = self.lock();
            if (!ad || ad->destroyed_) return;
            net.OffThread([ad] { ad->onClosed.Invoke(); });
        };
        if (!n->Present(Kind::BackupInterstitial, unit_, onClose, LogClick, n->closeDelay))
            fail(kBusy);
    }
    void Destroy() override {
        destroyed_ = true;
        loaded_ = false;
    }

  private:
    std::weak_ptr<SimulatedAdNetwork> network_;
    std::string unit_;
    // Atomic because handlers run on the worker thread and can call back into this object while
    // the scheduler's callbacks change the same flags.
    std::atomic<bool> loaded_{false}, destroyed_{false}, loading_{false};
};

// A loaded app-open ad of the second SDK. Its events are raised from the worker thread.
class SimulatedAdNetwork::AppOpenAd
    : public IAppOpenAdObject,
      public std::enable_shared_from_this<SimulatedAdNetwork::AppOpenAd> {
  public:
    AppOpenAd(std::weak_ptr<SimulatedAdNetwork> network, std::string unit)
        : network_(std::move(network)), unit_(std::move(unit)) {}

    void Show() override {
        auto n = network_.lock();
        if (!n) return;
        std::weak_ptr<AppOpenAd> self = weak_from_this();
        auto fail = [&](AdError e) {
            n->Later(0, [self, e](SimulatedAdNetwork& net) {
                if (auto ad = self.lock())
                    net.OffThread([ad, e] { ad->onFailedToPresent.Invoke(e); });
            });
        };
        // The object is only created after a successful load, so there is no loaded flag to test;
        // used_ alone limits it to one showing. A second Show reports the error and leaves an ad
        // already on screen alone.
        if (used_) return fail({-1, "The ad has already been shown"});
        used_ = true;
        if (n->Fill(AdSlot::AppOpen) == AdFill::Fail) return fail(kShowFailed);
        auto onClose = [self](SimulatedAdNetwork& net) {
            net.Dismiss(Kind::AppOpen);
            if (auto ad = self.lock()) net.OffThread([ad] { ad->onDismissed.Invoke(); });
        };
        // A delay of 0 shows the close button at once, unlike the interstitials, which wait
        // closeDelay seconds.
        if (!n->Present(Kind::AppOpen, unit_, onClose, LogClick, 0)) return fail(kBusy);
        n->Later(0, [self](SimulatedAdNetwork& net) {
            auto ad = self.lock();
            if (!ad) return;
            // The three events are raised in one worker task, so no other task of that thread can
            // come between them and their order is fixed.
            net.OffThread([ad] {
                ad->onPresented.Invoke();
                ad->onImpression.Invoke();
                ad->onPaid.Invoke(AdValue{"USD", kAppOpenMicros});
            });
        });
    }

  private:
    std::weak_ptr<SimulatedAdNetwork> network_;
    std::string unit_;
    bool used_ = false;
};

// The worker, device and overlay may be null: events are then raised on the calling thread, the
// network counts as reachable, and full-screen ads fail to show. The scheduler is used without a
// check and must be given.
SimulatedAdNetwork::SimulatedAdNetwork(std::shared_ptr<ServiceScheduler> scheduler,
                                       std::shared_ptr<WorkerThread> worker,
                                       std::shared_ptr<IDevice> device, Ref<AdOverlay> overlay)
    : scheduler_(std::move(scheduler)),
      worker_(std::move(worker)),
      device_(std::move(device)),
      overlay_(std::move(overlay)) {
    fill_.fill(AdFill::Ready);
}

std::optional<AdFill> SimulatedAdNetwork::ParseFill(const std::string& name) {
    if (name == "ready") return AdFill::Ready;
    if (name == "none") return AdFill::None;
    if (name == "fail") return AdFill::Fail;
    return std::nullopt;
}

// The loop reads unsigned char because std::isalnum is undefined for negative values, which a
// plain char can hold for bytes above 127.
bool SimulatedAdNetwork::IsWellFormedSdkKey(const std::string& key) {
    if (key.size() != 86) return false;
    for (unsigned char c : key)
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    return true;
}

// The network is held weakly, so a queued action neither prolongs its life nor runs after its end.
// The action gets the live network as its argument and should use that rather than capture `this`.
void SimulatedAdNetwork::Later(double seconds, std::function<void(SimulatedAdNetwork&)> action) {
    std::weak_ptr<SimulatedAdNetwork> self = weak_from_this();
    scheduler_->After(seconds, [self, action = std::move(action)] {
        if (auto n = self.lock()) action(*n);
    });
}

void SimulatedAdNetwork::OffThread(std::function<void()> raise) {
    if (worker_)
        worker_->Post(std::move(raise));
    else
        raise();
}

bool SimulatedAdNetwork::Reachable() const {
    return !device_ || device_->IsReachable();
}

// Being offline is tested first and hides the fill setting. When online, the Fail answer is for
// banners and rectangles, since the other slots load normally under Fail and only break when
// shown.
AdError SimulatedAdNetwork::LoadError(AdSlot slot) const {
    if (!Reachable()) return {-1009, "No internet connection"};
    if (Fill(slot) == AdFill::Fail) return {-5001, "The ad failed to load"};
    return {204, "No fill"};
}

AdInfo SimulatedAdNetwork::Info(const std::string& unit, const char* format, double revenue) const {
    return AdInfo{unit, format, kNetworkName, "", revenue};
}

// ---------------------------------------------------------------- full-screen ads

int SimulatedAdNetwork::SdkOf(Kind kind) {
    // Interstitial and rewarded ads share one slot, so neither can open over the other, while the
    // second SDK's ads can lie over either of them.
    return kind == Kind::Interstitial || kind == Kind::Rewarded ? kMediation : kSecond;
}

// Also returns false when there is no overlay, so callers report kBusy in that case too. On
// success this SDK's ad becomes the top one, whatever was there before.
bool SimulatedAdNetwork::Present(Kind kind, const std::string& unit,
                                 std::function<void(SimulatedAdNetwork&)> onClose,
                                 std::function<void()> onClick, double closeAfter) {
    const int sdk = SdkOf(kind);
    // Each SDK shows one full-screen ad at a time, as a real one does; the other SDK's ad may
    // be on screen already, and the new one then lies over it.
    if (screens_[sdk] || !overlay_) return false;
    // A fresh entry has both timer ids at 0. The scheduler's ids start at 1, so cancelling a timer
    // that was never set removes nothing.
    screens_[sdk] = Showing();
    screens_[sdk]->kind = kind;
    screens_[sdk]->unit = unit;
    screens_[sdk]->onClose = std::move(onClose);
    screens_[sdk]->onClick = std::move(onClick);
    screens_[sdk]->closeShown = closeAfter <= 0;
    top_ = sdk;
    Draw(sdk);
    std::weak_ptr<SimulatedAdNetwork> self = weak_from_this();
    if (closeAfter > 0)
        screens_[sdk]->closeTimer = scheduler_->After(closeAfter, [self, sdk] {
            auto n = self.lock();
            if (!n || !n->screens_[sdk]) return;
            // The flag is stored even while the other SDK's ad covers this one; Draw applies it
            // when this ad comes back on top. The overlay itself is touched only if this ad is the
            // visible one. Dismiss cancels the timer, so it cannot reveal the button of a later ad
            // in the same slot.
            n->screens_[sdk]->closeShown = true;
            if (AdOverlay* o = n->overlay_.get(); o && n->top_ == sdk) o->SetCloseVisible(true);
        });
    return true;
}

// Rebuilds the overlay from the stored entry alone, so an ad that was covered returns with its
// present close button and countdown. The button closes whichever ad is on top when it is pressed.
void SimulatedAdNetwork::Draw(int sdk) {
    AdOverlay* o = overlay_.get();
    const std::optional<Showing>& shown = screens_[sdk];
    if (!o || !shown) return;
    std::weak_ptr<SimulatedAdNetwork> self = weak_from_this();
    o->ShowFullScreen(
        shown->kind,
        [self] {
            if (auto n = self.lock()) n->CloseShownAd();
        },
        shown->onClick);
    o->SetCloseVisible(shown->closeShown);
    if (shown->kind == Kind::Rewarded) o->SetCountdown(shown->countdown, shown->progress);
}

// Rewarded ads exist only in the mediation slot, so no SDK is passed in. The text is stored even
// when the ad is covered, because the countdown keeps running beneath and Draw needs the latest
// value.
void SimulatedAdNetwork::SetCountdown(const std::string& text, float progress) {
    std::optional<Showing>& shown = screens_[kMediation];
    if (!shown) return;
    shown->countdown = text;
    shown->progress = progress;
    if (AdOverlay* o = overlay_.get(); o && top_ == kMediation) o->SetCountdown(text, progress);
}

// Cancels the timers before emptying the slot, as their ids are lost with it. Raises no event;
// reporting the close is left to the onClose that calls it.
void SimulatedAdNetwork::Dismiss(Kind kind) {
    const int sdk = SdkOf(kind);
    if (screens_[sdk]) {
        scheduler_->Cancel(screens_[sdk]->closeTimer);
        scheduler_->Cancel(screens_[sdk]->rewardTimer);
    }
    screens_[sdk].reset();
    // The ad was lying beneath the other SDK's, so the overlay is showing something else and must
    // stay as it is. This happens when a covered rewarded ad closes itself.
    if (top_ != sdk) return;
    const int other = sdk == kMediation ? kSecond : kMediation;
    if (screens_[other]) {
        top_ = other;  // the ad beneath shows again
        Draw(other);
        return;
    }
    top_ = -1;
    if (AdOverlay* o = overlay_.get()) o->HideFullScreen();
}

std::string SimulatedAdNetwork::ShownAd() const {
    return top_ >= 0 && screens_[top_] ? AdOverlay::KindName(screens_[top_]->kind) : "";
}

bool SimulatedAdNetwork::CloseShownAd() {
    // The test on top_ has to come first: it is -1 when nothing is shown, and CloseAd uses it as
    // an array index.
    return top_ >= 0 && CloseAd(top_);
}

bool SimulatedAdNetwork::CloseAd(int sdk) {
    if (!screens_[sdk]) return false;
    // A copy is needed because emptying the slot destroys the stored function, which would
    // otherwise be the one still running.
    auto onClose = screens_[sdk]->onClose;  // Dismiss inside it drops the slot
    if (onClose)
        onClose(*this);
    else
        Dismiss(screens_[sdk]->kind);
    return true;
}

// Sets one second left and runs the normal tick, which counts down to 0 and grants. The pending
// tick is cancelled first, and the rewarded flag makes a second call return false, so the reward
// is given once per showing.
bool SimulatedAdNetwork::FinishReward() {
    std::optional<Showing>& shown = screens_[kMediation];
    if (!shown || shown->kind != Kind::Rewarded || shown->rewarded) return false;
    scheduler_->Cancel(shown->rewardTimer);
    shown->secondsLeft = 1;
    TickReward(shown->unit);
    return true;
}

// Loading while a load runs or an ad is ready does nothing and raises no event, so the caller
// should not wait for one. Before initialisation it fails on the next tick and leaves the unit's
// state untouched.
void SimulatedAdNetwork::LoadInterstitial(const std::string& adUnitId) {
    if (!initialized_) {
        Later(0, [adUnitId](SimulatedAdNetwork& n) {
            n.interstitial.loadFailed.Invoke(adUnitId, kNotInitialised);
        });
        return;
    }
    FullAd& ad = interstitials_[adUnitId];
    if (ad.loading || ad.ready) return;
    ad.loading = true;
    Later(loadDelay, [adUnitId](SimulatedAdNetwork& n) {
        FullAd& a = n.interstitials_[adUnitId];
        // Cleared before the events so that a loadFailed handler can start the next load directly;
        // otherwise its call would be taken for a duplicate and dropped.
        a.loading = false;
        if (n.Reachable() && n.Fill(AdSlot::Interstitial) != AdFill::None) {
            a.ready = true;
            n.interstitial.loaded.Invoke(adUnitId, n.Info(adUnitId, "INTER", 0));
        } else {
            n.interstitial.loadFailed.Invoke(adUnitId, n.LoadError(AdSlot::Interstitial));
        }
    });
}

bool SimulatedAdNetwork::IsInterstitialReady(const std::string& adUnitId) const {
    auto it = interstitials_.find(adUnitId);
    return it != interstitials_.end() && it->second.ready;
}

void SimulatedAdNetwork::ShowInterstitial(const std::string& adUnitId) {
    const AdInfo info = Info(adUnitId, "INTER", kInterstitialPrice);
    // Queued rather than raised here, so the app never gets displayFailed from inside its own
    // ShowInterstitial call.
    auto fail = [&](AdError e) {
        Later(0, [adUnitId, e, info](SimulatedAdNetwork& n) {
            n.interstitial.displayFailed.Invoke(adUnitId, e, info);
        });
    };
    FullAd& ad = interstitials_[adUnitId];
    if (!ad.ready) return fail(kNotReady);
    // The loaded ad is spent before the outcome is known, so a failed or busy show also needs a
    // new load.
    ad.ready = false;
    if (Fill(AdSlot::Interstitial) == AdFill::Fail) return fail(kShowFailed);
    std::weak_ptr<SimulatedAdNetwork> self = weak_from_this();
    auto onClose = [adUnitId, info](SimulatedAdNetwork& n) {
        n.Dismiss(Kind::Interstitial);
        // Queued after the displayed event, so hidden follows it even when the ad is closed before
        // the next tick: with equal due times the lower id runs first.
        n.Later(0, [adUnitId, info](SimulatedAdNetwork& m) {
            m.interstitial.hidden.Invoke(adUnitId, info);
        });
    };
    auto onClick = [self, adUnitId, info] {
        LogClick();
        if (auto n = self.lock())
            n->Later(0, [adUnitId, info](SimulatedAdNetwork& m) {
                m.interstitial.clicked.Invoke(adUnitId, info);
            });
    };
    if (!Present(Kind::Interstitial, adUnitId, onClose, onClick, closeDelay)) return fail(kBusy);
    // Goes out only once Present has succeeded, so a show ends in either displayed and revenuePaid
    // or displayFailed, not both.
    Later(0, [adUnitId, info](SimulatedAdNetwork& n) {
        n.interstitial.displayed.Invoke(adUnitId, info);
        n.interstitial.revenuePaid.Invoke(adUnitId, info);
    });
}

void SimulatedAdNetwork::LoadRewardedAd(const std::string& adUnitId) {
    if (!initialized_) {
        Later(0, [adUnitId](SimulatedAdNetwork& n) {
            n.rewarded.loadFailed.Invoke(adUnitId, kNotInitialised);
        });
        return;
    }
    FullAd& ad = rewardeds_[adUnitId];
    if (ad.loading || ad.ready) return;
    ad.loading = true;
    Later(loadDelay, [adUnitId](SimulatedAdNetwork& n) {
        FullAd& a = n.rewardeds_[adUnitId];
        a.loading = false;
        if (n.Reachable() && n.Fill(AdSlot::Rewarded) != AdFill::None) {
            a.ready = true;
            n.rewarded.loaded.Invoke(adUnitId, n.Info(adUnitId, "REWARDED", 0));
        } else {
            n.rewarded.loadFailed.Invoke(adUnitId, n.LoadError(AdSlot::Rewarded));
        }
    });
}

bool SimulatedAdNetwork::IsRewardedAdReady(const std::string& adUnitId) const {
    auto it = rewardeds_.find(adUnitId);
    return it != rewardeds_.end() && it->second.ready;
}

// Follows the same path as ShowInterstitial, but the close button is there from the start and a
// countdown begins. Closing early cancels the countdown through Dismiss, so hidden arrives without
// a reward.
void SimulatedAdNetwork::ShowRewardedAd(const std::string& adUnitId) {
    const AdInfo info = Info(adUnitId, "REWARDED", kRewardedPrice);
    auto fail = [&](AdError e) {
        Later(0, [adUnitId, e, info](SimulatedAdNetwork& n) {
            n.rewarded.displayFailed.Invoke(adUnitId, e, info);
        });
    };
    FullAd& ad = rewardeds_[adUnitId];
    if (!ad.ready) return fail(kNotReady);
    ad.ready = false;
    if (Fill(AdSlot::Rewarded) == AdFill::Fail) return fail(kShowFailed);
    std::weak_ptr<SimulatedAdNetwork> self = weak_from_this();
    auto onClose = [adUnitId, info](SimulatedAdNetwork& n) {
        n.Dismiss(Kind::Rewarded);
        n.Later(0, [adUnitId, info](SimulatedAdNetwork& m) {
            m.rewarded.hidden.Invoke(adUnitId, info);
        });
    };
    auto onClick = [self, adUnitId, info] {
        LogClick();
        if (auto n = self.lock())
            n->Later(0, [adUnitId, info](SimulatedAdNetwork& m) {
                m.rewarded.clicked.Invoke(adUnitId, info);
            });
    };
    if (!Present(Kind::Rewarded, adUnitId, onClose, onClick, 0)) return fail(kBusy);
    std::optional<Showing>& shown = screens_[kMediation];
    // At least one second, so that the division in TickReward never has a zero total.
    shown->secondsLeft = std::max(1, rewardSeconds);
    SetCountdown("Reward in " + std::to_string(shown->secondsLeft), 0);
    shown->rewardTimer = scheduler_->After(1, [self, adUnitId] {
        if (auto n = self.lock()) n->TickReward(adUnitId);
    });
    Later(0, [adUnitId, info](SimulatedAdNetwork& n) {
        n.rewarded.displayed.Invoke(adUnitId, info);
        n.rewarded.revenuePaid.Invoke(adUnitId, info);
    });
}

// Runs once a second and schedules itself again until the count reaches 0. It stops quietly if the
// slot is empty, holds an interstitial or has already granted.
void SimulatedAdNetwork::TickReward(const std::string& unit) {
    std::optional<Showing>& shown = screens_[kMediation];
    if (!shown || shown->kind != Kind::Rewarded || shown->rewarded) return;
    std::weak_ptr<SimulatedAdNetwork> self = weak_from_this();
    const int total = std::max(1, rewardSeconds);
    // With rewardSeconds at 5, the first tick leaves 4 and a progress of 1 - 4/5 = 0.2, the fourth
    // leaves 1 and 0.8, and the fifth reaches 0 and falls through to the grant.
    if (--shown->secondsLeft > 0) {
        SetCountdown("Reward in " + std::to_string(shown->secondsLeft),
                     1.f - static_cast<float>(shown->secondsLeft) / total);
        shown->rewardTimer = scheduler_->After(1, [self, unit] {
            if (auto n = self.lock()) n->TickReward(unit);
        });
        return;
    }
    // Set before the event, so a handler that calls FinishReward cannot earn a second reward from
    // the same ad.
    shown->rewarded = true;
    SetCountdown("Reward earned!", 1);
    // The ad closes by itself a moment after granting (set before the event: a handler may
    // close it first).
    shown->rewardTimer = scheduler_->After(0.6, [self] {
        if (auto n = self.lock()) n->CloseAd(kMediation);
    });
    rewarded.rewardReceived.Invoke(unit, AdReward{"help", 1},
                                   Info(unit, "REWARDED", kRewardedPrice));
}

// ---------------------------------------------------------------- banner and rectangle

void SimulatedAdNetwork::CreateBanner(const std::string& adUnitId, AdViewPosition /*position*/) {
    ViewAd& v = banners_[adUnitId];
    // Creating a banner again replaces the ad: the new one is hidden until the app shows it,
    // as a real SDK's new ad view is.
    const Color background = v.background;
    // Counting up from the old value marks loads still under way as outdated. If the first
    // creation was generation 1 and the second is 2, the first load's callback finds 2 and returns
    // without an event.
    const uint64_t generation = v.generation + 1;
    v = ViewAd{};
    v.created = true;
    v.background = background;
    v.generation = generation;
    LoadView(false, adUnitId);
    RefreshViews();
}

void SimulatedAdNetwork::SetBannerExtraParameter(const std::string& /*adUnitId*/,
                                                 const std::string& key, const std::string& value) {
    Log::Info("Mediation SDK: banner parameter " + key + " = " + value);
}

// Creates the entry if the unit is unknown, so a colour set before CreateBanner is kept and
// carried over by it.
void SimulatedAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
    banners_[adUnitId].background = color;
    RefreshViews();
}

void SimulatedAdNetwork::SetBannerWidth(const std::string& adUnitId, float width) {
    // The strip is drawn across the app's view whatever the width; the width is kept and
    // logged so that a wrong one shows.
    banners_[adUnitId].width = width;
    Log::Info("Mediation SDK: banner width " + std::to_string(static_cast<int>(width)) + " px");
}

// May come before the load has finished: the flag is remembered and the banner appears when
// LoadView's callback refreshes the views. It has to follow CreateBanner, which resets the flag.
void SimulatedAdNetwork::ShowBanner(const std::string& adUnitId) {
    banners_[adUnitId].shown = true;
    RefreshViews();
}

void SimulatedAdNetwork::HideBanner(const std::string& adUnitId) {
    banners_[adUnitId].shown = false;
    RefreshViews();
}

// Works like CreateBanner, except that nothing of the old entry but its generation is carried
// over.
void SimulatedAdNetwork::CreateMRec(const std::string& adUnitId, AdViewPosition /*position*/) {
    ViewAd& v = mrecs_[adUnitId];
    const uint64_t generation = v.generation + 1;
    v = ViewAd{};
    v.created = true;
    v.generation = generation;
    LoadView(true, adUnitId);
    RefreshViews();
}

void SimulatedAdNetwork::ShowMRec(const std::string& adUnitId) {
    mrecs_[adUnitId].shown = true;
    RefreshViews();
}

void SimulatedAdNetwork::HideMRec(const std::string& adUnitId) {
    mrecs_[adUnitId].shown = false;
    RefreshViews();
}

// Before initialisation the load fails on the next tick and is not tried again by itself; the app
// has to create the view again once the SDK is ready.
void SimulatedAdNetwork::LoadView(bool isMrec, const std::string& unit) {
    if (!initialized_) {
        Later(0, [isMrec, unit](SimulatedAdNetwork& n) {
            (isMrec ? n.mrec.loadFailed : n.banner.loadFailed).Invoke(unit, kNotInitialised);
        });
        return;
    }
    const uint64_t generation = (isMrec ? mrecs_ : banners_)[unit].generation;
    Later(loadDelay, [isMrec, unit, generation](SimulatedAdNetwork& n) {
        ViewAd& v = (isMrec ? n.mrecs_ : n.banners_)[unit];
        if (v.generation != generation) return;  // created again meanwhile
        const AdSlot slot = isMrec ? AdSlot::Mrec : AdSlot::Banner;
        // A view ad has no showing step, so "fail" fails its load too.
        if (n.Reachable() && n.Fill(slot) == AdFill::Ready) {
            // Set before the loaded event, so a handler that shows the view at once already makes
            // it visible. The refresh afterwards covers a view that was shown earlier.
            v.loaded = true;
            const AdInfo info = n.Info(unit, isMrec ? "MREC" : "BANNER", 0);
            (isMrec ? n.mrec.loaded : n.banner.loaded).Invoke(unit, info);
            n.RefreshViews();
        } else {
            (isMrec ? n.mrec.loadFailed : n.banner.loadFailed).Invoke(unit, n.LoadError(slot));
        }
    });
}

// Works out the whole state from the maps each time, so calling it again without a change is
// harmless. The overlay takes one banner and one rectangle; with several units visible, the last
// in key order supplies the colour or receives the clicks.
void SimulatedAdNetwork::RefreshViews() {
    AdOverlay* o = overlay_.get();
    bool bannerOn = false, mrecOn = false;
    Color background{0, 0, 0, 1};
    std::string mrecUnit;
    for (auto& [unit, v] : banners_) {
        if (!(v.created && v.loaded && v.shown)) continue;
        bannerOn = true;
        background = v.background;
        if (!v.paid) {  // an impression: paid once per loaded ad, when first seen
            // Set at once, while the event waits for the next tick, so several refreshes in one
            // frame queue a single payment. Hiding and showing again does not pay twice; only
            // creating the view anew clears the flag.
            v.paid = true;
            Later(0, [unit](SimulatedAdNetwork& n) {
                n.banner.revenuePaid.Invoke(unit, n.Info(unit, "BANNER", kBannerPrice));
            });
        }
    }
    for (auto& [unit, v] : mrecs_) {
        if (!(v.created && v.loaded && v.shown)) continue;
        mrecOn = true;
        mrecUnit = unit;
        if (!v.paid) {
            v.paid = true;
            Later(0, [unit](SimulatedAdNetwork& n) {
                n.mrec.revenuePaid.Invoke(unit, n.Info(unit, "MREC", kMrecPrice));
            });
        }
    }
    // Comes after both loops, so impressions are still counted and paid when there is no overlay
    // to draw on.
    if (!o) return;
    o->SetBanner(bannerOn, background);
    std::weak_ptr<SimulatedAdNetwork> self = weak_from_this();
    o->SetMrec(mrecOn, [self, mrecUnit] {
        LogClick();
        if (auto n = self.lock())
            n->Later(0, [mrecUnit](SimulatedAdNetwork& m) {
                m.mrec.clicked.Invoke(mrecUnit, m.Info(mrecUnit, "MREC", kMrecPrice));
            });
    });
}

bool SimulatedAdNetwork::BannerVisible() const {
    for (auto& [unit, v] : banners_)
        if (v.created && v.loaded && v.shown) return true;
    return false;
}

bool SimulatedAdNetwork::MrecVisible() const {
    for (auto& [unit, v] : mrecs_)
        if (v.created && v.loaded && v.shown) return true;
    return false;
}

// An unknown, unloaded or hidden banner gives a default frame. Uses find, as a const lookup must
// not add an entry.
AdViewFrame SimulatedAdNetwork::BannerFrame(const std::string& adUnitId) const {
    auto it = banners_.find(adUnitId);
    const bool on =
        it != banners_.end() && it->second.created && it->second.loaded && it->second.shown;
    return on ? AdOverlay::kBannerFrame : AdViewFrame{};
}

AdViewFrame SimulatedAdNetwork::MRecFrame(const std::string& adUnitId) const {
    auto it = mrecs_.find(adUnitId);
    const bool on =
        it != mrecs_.end() && it->second.created && it->second.loaded && it->second.shown;
    return on ? AdOverlay::kMrecFrame : AdViewFrame{};
}

void SimulatedAdNetwork::SetChildDirectedSettings(const ChildDirectedSettings& settings) {
    childDirected_ = settings;
    Log::Info(std::string("Ads: child-directed treatment ") +
              (settings.childDirectedTreatment ? "on" : "off") + ", max ad content rating " +
              settings.maxAdContentRating + ", personalised ads " +
              (settings.nonPersonalizedAds ? "off" : "on"));
}

// The gate is handed to the overlay and not kept here, so without an overlay it is dropped.
void SimulatedAdNetwork::SetClickGate(AdClickGate gate) {
    if (AdOverlay* o = overlay_.get()) o->clickGate = std::move(gate);
}

// ---------------------------------------------------------------- SDK set-up

void SimulatedAdNetwork::SetSdkKey(const std::string& sdkKey) {
    sdkKey_ = sdkKey;  // never logged
}

// Only the first call counts, even if its key was malformed, so SetSdkKey must come before it.
// With a bad key, initialisation never completes, onSdkInitialized is not raised, and mediation
// loads keep answering kNotInitialised.
void SimulatedAdNetwork::InitializeSdk() {
    if (initStarted_) return;
    initStarted_ = true;
    if (!IsWellFormedSdkKey(sdkKey_)) {
        Log::Error("Mediation SDK: the SDK key is missing or malformed; it stays uninitialised");
        return;
    }
    Later(initSeconds, [](SimulatedAdNetwork& n) {
        n.initialized_ = true;
        n.onSdkInitialized.Invoke();
    });
}

// Independent of InitializeSdk: it leaves initialized_ alone, and the second SDK's loads do not
// wait for it.
void SimulatedAdNetwork::Initialize(std::function<void()> done) {
    Later(0.2, [done](SimulatedAdNetwork& n) {
        if (done) n.OffThread(done);
    });
}

std::shared_ptr<IInterstitialAdObject> SimulatedAdNetwork::CreateInterstitial(
    const std::string& adUnitId) {
    // Must be made by make_shared, since the object takes weak pointers to itself; without an
    // owner those would be empty and its events would be lost.
    return std::make_shared<BackupInterstitial>(weak_from_this(), adUnitId);
}

void SimulatedAdNetwork::LoadAppOpenAd(const std::string& adUnitId,
                                       ScreenOrientation /*orientation*/, AppOpenLoaded done) {
    Later(loadDelay, [adUnitId, done](SimulatedAdNetwork& n) {
        if (!done) return;
        if (n.Reachable() && n.Fill(AdSlot::AppOpen) != AdFill::None) {
            // Nothing here keeps the ad: the receiver must hold the pointer, or the object dies
            // once the worker's task is done. Its own callbacks hold it weakly, so dropping it
            // during a showing also ends its events.
            std::shared_ptr<IAppOpenAdObject> ad =
                std::make_shared<AppOpenAd>(n.weak_from_this(), adUnitId);
            n.OffThread([done, ad] { done(ad, std::nullopt); });
        } else {
            const AdError e = n.LoadError(AdSlot::AppOpen);
            n.OffThread([done, e] { done(nullptr, e); });
        }
    });
}
