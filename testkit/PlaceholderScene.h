#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

class Button;
class Text;
class CanvasGroup;

// A small scene for trying the engine: a counter button, a label and a popup.
class PlaceholderView : public Component {
  public:
    Ref<Button> btnHello, btnPopup, btnClose;
    Ref<Text> txtCount;
    Ref<CanvasGroup> popup;

    void Start() override;
    void Update() override;
    void OnBtnHelloClick();
    void ShowPopup(bool show);

  private:
    int count_ = 0;
};

class PlaceholderScene {
  public:
    static void Build();
};
