#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/PopupBase.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class Button;
class Image;
class RectTransform;
class ReviewClient;
struct Sprite;

// The rate-us popup: five stars; the fifth leads to the in-app review, fewer just close it.
// Shown at most once per install by the quiz screens.
class RateUs : public PopupBase {
  public:
    Ref<RectTransform> board;
    std::vector<Ref<Button>> btnArray;
    std::vector<Ref<Image>> imgArray;
    std::shared_ptr<Sprite> goldStar, silverStar;
    Ref<ReviewClient> reviewClient;
    Ref<Button> btnRate;
    Ref<Button> btnClose;
    int rateCount = 0;
    std::function<void()> callback;

    void Awake() override;
    // Starts hidden at once (no pop-out animation at scene start).
    void OnInit() override;
    void OnShow() override;
    void OnHide() override;
    bool OnBack() override;

    void OnSetup(std::function<void()> cb) { callback = std::move(cb); }
    void ShowRate();
    void RateForUs(int count);
    void OnChooseStar(int star);
    void OnRate();

  private:
    Routine Choosing();
    Routine Rating(int rate);
    bool shown_ = false;
};
