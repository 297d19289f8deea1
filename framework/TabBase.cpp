/*
 * Shows and hides a tab page by switching its canvas group.
 */
#include "framework/TabBase.h"

#include "framework/FrameWorkUtility.h"

void TabBase::OnShowTab() {
    FrameWorkUtility::SetActive(groupTab, true, 0);
}

void TabBase::OnHideTab() {
    FrameWorkUtility::SetActive(groupTab, false, 0);
}
