/*
 * Forwards a toggle's changes to the tab page it controls.
 */
#include "framework/TabToggle.h"

#include "framework/TabBase.h"
#include "platform/ui/Toggle.h"

void TabToggle::OnInit() {
    Toggle* toggle = togTab.get();
    if (!toggle) return;
    // The listener holds a Ref, so it does nothing once this object is gone. Each OnInit call adds
    // another listener.
    Ref<TabToggle> self(this);
    toggle->AddListener([self](bool isOn) {
        TabToggle* me = self.get();
        if (!me) return;
        if (isOn)
            me->OnShowToggleTab();
        else
            me->OnHideToggleTab();
    });
}

void TabToggle::OnShowToggleTab() {
    if (TabBase* t = tab.get()) t->OnShowTab();
}

void TabToggle::OnHideToggleTab() {
    if (TabBase* t = tab.get()) t->OnHideTab();
}

void TabToggle::SetToggle(bool isOn) {
    if (Toggle* toggle = togTab.get()) toggle->SetIsOn(isOn);
}
