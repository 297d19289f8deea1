#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

class TabBase;
class Toggle;

// Shows its tab while its toggle is on.
class TabToggle : public Component {
  public:
    Ref<Toggle> togTab;
    Ref<TabBase> tab;

    // Subscribes to the toggle: on shows the tab, off hides it.
    virtual void OnInit();
    virtual void OnShowToggleTab();
    virtual void OnHideToggleTab();
    virtual void SetTab(const Ref<TabBase>& newTab) { tab = newTab; }
    virtual void SetToggle(bool isOn);
};
