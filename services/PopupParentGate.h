#pragma once

#include <functional>
#include <vector>

#include "framework/PopupBase.h"
#include "platform/Ref.h"
#include "services/ParentGateRule.h"

class Button;
class RectTransform;
class Text;

// The grown-ups' gate before anything that leaves the app or asks for a rating (the store
// page, the publisher's page, an ad's page): three digits asked for in words, tapped on a
// keypad. Passing runs the action that was asked for; the cancel button, the back key or three
// wrong tries close it and run nothing, leaving the child where they were. It is drawn above
// the ads, whose clicks it also guards.
class PopupParentGate : public PopupBase {
  public:
    Ref<RectTransform> board;
    Ref<Text> txtQuestion;
    Ref<Text> txtEntered;
    std::vector<Ref<Button>> btnDigits;  // 0-9
    Ref<Button> btnCancel;

    // Shows the gate in the current scene; `onPass` runs only if a grown-up passes it,
    // `onCancel` when it is closed otherwise. Without a gate in the scene nothing is run.
    static void Ask(std::function<void()> onPass, std::function<void()> onCancel = {});

    void Awake() override;
    void OnInit() override;
    void OnShow() override;
    void OnHide() override;
    bool OnBack() override;

    void Open(std::function<void()> onPass, std::function<void()> onCancel);
    void OnDigit(int digit);
    void Cancel();
    bool IsOpen() const { return open_; }
    const ParentGateRule& Rule() const { return rule_; }

  private:
    std::array<int, ParentGateRule::kDigits> NewDigits() const;
    void Refresh(const char* lead);
    void Close(bool passed);

    ParentGateRule rule_;
    std::function<void()> onPass_, onCancel_;
    bool open_ = false;
};
