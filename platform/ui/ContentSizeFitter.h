#pragma once

#include "platform/Component.h"

// Sizes its own rect to what the VerticalLayoutGroup on the same object needs.
class ContentSizeFitter final : public Component {
  public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::PreferredSize;

    void SetLayout();
};
