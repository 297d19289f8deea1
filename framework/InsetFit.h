#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

// Keeps the content under this object clear of the bottom inset (a banner or rectangle ad):
// lifts it while the inset would cover it, shrinks it when it would not fit otherwise, and
// puts it back when the inset goes. Sits on a full-screen layer of its own, so the pop-in
// scale of a board inside it is left alone.
class InsetFit : public Component {
  public:
    // What must stay clear, as heights from the screen's bottom with nothing lifted.
    float contentBottom = 0;
    float contentTop = 1920;
    // The highest the content may reach, and the gap kept above the inset.
    float ceiling = 1920;
    float margin = 20;
    // Taller insets count as this tall: a view under popups that keep clear of a rectangle ad
    // themselves stays as the banner leaves it.
    float maxInset = 1920;

    void Awake() override;
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }

  private:
    void Apply();
    Vector2 restPosition_{0, 0};
    Vector2 restScale_{1, 1};
    float appliedInset_ = -1;
};
