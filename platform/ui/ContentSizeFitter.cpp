/*
 * Copies the preferred size of the layout group on the same object into its rect, one axis at a
 * time.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/GameObject.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayoutGroup.h"

void ContentSizeFitter::SetLayout() {
    RectTransform* self = rectTransform();
    auto* group = static_cast<VerticalLayoutGroup*>(
        LayoutRebuilder::Find(gameObject(), static_cast<int>(Role::LayoutGroup)));
    // Without an enabled group there is no preferred size, so the rect keeps its current one.
    if (!self || !group || !group->enabled()) return;
    if (verticalFit == FitMode::PreferredSize) self->SetHeight(group->PreferredHeight());
    if (horizontalFit == FitMode::PreferredSize) self->SetWidth(group->PreferredWidth());
}
