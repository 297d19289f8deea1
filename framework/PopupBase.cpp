/*
 * Shows and hides a popup through its canvas group, starting it hidden in OnInit, and names it by
 * its class, the key UIManager registers it under.
 */
#include "framework/PopupBase.h"

#include <typeinfo>

#include "framework/FrameWorkUtility.h"
#include "platform/Object.h"

void PopupBase::OnInit() {
    OnHide();
}

void PopupBase::OnShow() {
    FrameWorkUtility::SetActive(canvasGroup, true, 0);
}

void PopupBase::OnHide() {
    FrameWorkUtility::SetActive(canvasGroup, false, 0);
}

std::string PopupBase::GetName() const {
    return BareTypeName(typeid(*this));
}

void PopupBase::Bind(const Ref<Button>& button, std::function<void()> onClick) {
    FrameWorkUtility::Bind(button, std::move(onClick));
}
