#pragma once

#include "platform/Component.h"
#include "platform/ui/LayoutRebuilder.h"

// Sizes its own rect to what the VerticalLayoutGroup on the same object needs.
class ContentSizeFitter final : public Component {
  public:
    ContentSizeFitter() {
        SetRole(Role::SizeFitter);
        LayoutRebuilder::Register(this);
    }
    ~ContentSizeFitter() override { LayoutRebuilder::Unregister(this); }

    // Set while building (see VerticalLayoutGroup for later changes).
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::PreferredSize;

    void SetLayout();
};
