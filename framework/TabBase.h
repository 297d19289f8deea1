#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

class CanvasGroup;

// A tab page switched by a TabToggle; the screen manager does not know tabs.
class TabBase : public Component {
  public:
    Ref<CanvasGroup> groupTab;

    virtual void OnInit() {}
    virtual void OnShowTab();
    virtual void OnHideTab();
};
