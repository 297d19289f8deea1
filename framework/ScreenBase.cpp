/*
 * Switches a full screen through its canvas group and keeps isShowing in step.
 */
#include "framework/ScreenBase.h"

#include <typeinfo>

#include "framework/FrameWorkUtility.h"
#include "platform/Object.h"

void ScreenBase::OnInit() {
    OnHide();
}

// An override that skips this base version leaves both the group and isShowing unchanged.
void ScreenBase::OnShow() {
    FrameWorkUtility::SetActive(cvGroup, true, 0);
    isShowing = true;
}

void ScreenBase::OnHide() {
    FrameWorkUtility::SetActive(cvGroup, false, 0);
    isShowing = false;
}

std::string ScreenBase::GetName() const {
    return BareTypeName(typeid(*this));
}

void ScreenBase::Bind(const Ref<Button>& button, std::function<void()> onClick) {
    FrameWorkUtility::Bind(button, std::move(onClick));
}
