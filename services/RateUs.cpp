/*
 * Turns a tapped star into either a review request or a plain goodbye. A tap starts Choosing,
 * which colours the stars and then starts Rating; the rate button starts Rating directly with the
 * current rateCount. Rating asks the parent gate when the rate is high enough, then hides the
 * popup and runs callback without waiting for the gate's answer. shown_ tells the delayed end of
 * the hide animation whether the popup has been shown again.
 */
#include "services/RateUs.h"

#include "framework/AudioManager.h"
#include "framework/FrameWorkUtility.h"
#include "platform/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenUi.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/AdsManager.h"
#include "services/PopupParentGate.h"
#include "services/ReviewClient.h"

void RateUs::Awake() {
    if (Button* close = btnClose.get()) close->gameObject()->SetActive(false);
    for (size_t i = 0; i < btnArray.size(); ++i) {
        const int star = static_cast<int>(i);
        Bind(btnArray[i], [this, star] { OnChooseStar(star); });
    }
    Bind(btnRate, [this] { OnRate(); });
    Bind(btnClose, [this] { OnHide(); });
}

void RateUs::OnInit() {
    FrameWorkUtility::SetActive(canvasGroup, false, 0);
    if (RectTransform* b = board.get()) b->SetLocalScale({0, 0});
}

void RateUs::OnShow() {
    shown_ = true;
    PopupBase::OnShow();
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowMRECs();
    rateCount = 0;
    for (auto& img : imgArray)
        if (Image* i = img.get()) i->sprite = silverStar;
    if (RectTransform* b = board.get()) PopIn(b);
}

void RateUs::OnHide() {
    shown_ = false;
    if (AdsManager* ads = AdsManager::instance.get()) ads->HideMRECs();
    RectTransform* b = board.get();
    if (!b) {
        PopupBase::OnHide();
        return;
    }
    Ref<RateUs> self(this);
    // The base hide waits for the animation to end. If OnShow ran in the meantime, shown_ is true
    // again and the hide is dropped, or the reopened popup would vanish.
    PopOut(b).OnComplete([self] {
        if (RateUs* r = self.get(); r && !r->shown_) r->PopupBase::OnHide();
    });
}

bool RateUs::OnBack() {
    // There is no way out but a star or the rate button; the back key is taken while shown.
    return shown_;
}

void RateUs::ShowRate() {
    gameObject()->SetActive(true);
}

void RateUs::RateForUs(int count) {
    rateCount = count;
    StartCoroutine(Rating(rateCount));
}

void RateUs::OnChooseStar(int star) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOnceShot(AudioType::Click);
    rateCount = star;
    StartCoroutine(Choosing());
}

void RateUs::OnRate() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayOnceShot(AudioType::Click);
    StartCoroutine(Rating(rateCount));
}

Routine RateUs::Choosing() {
    // rateCount is still a zero-based index here: tapping index 2 turns three stars gold, one step
    // every 0.1 s.
    for (size_t i = 0; i < imgArray.size(); ++i) {
        if (Image* img = imgArray[i].get())
            img->sprite = static_cast<int>(i) <= rateCount ? goldStar : silverStar;
        co_await Wait(0.1f);
    }
    // The index becomes a rate: 0 to 3 give 1, and 4, the fifth star, gives 5, which passes the
    // threshold in Rating.
    rateCount = rateCount <= 3 ? 1 : 5;
    StartCoroutine(Rating(rateCount));
}

Routine RateUs::Rating(int rate) {
    // The review (or the store page it falls back to) waits for a grown-up.
    if (rate >= 4) {
        Ref<ReviewClient> review = reviewClient;
        PopupParentGate::Ask([review] {
            if (ReviewClient* r = review.get()) r->StartRequestReview();
        });
    }
    // A rate of 5 waits 1.0 s and a rate of 1 waits 0.6 s, each followed by 0.15 s more.
    co_await Wait(0.1f * static_cast<float>(rate) + 0.5f);
    co_await Wait(0.15f);
    OnHide();
    if (callback) {
        // Emptying callback before the call makes it run once, even if two Rating routines
        // overlap, and keeps a new one set during the call.
        auto cb = std::move(callback);
        callback = nullptr;
        cb();
    }
}
