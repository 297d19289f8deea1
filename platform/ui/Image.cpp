/*
 * Copies the sprite's dimensions to the rect, which stays unchanged if either is not positive.
 */
#include "platform/ui/Image.h"

#include "platform/ui/RectTransform.h"

void Image::SetNativeSize() {
    if (!sprite || sprite->width <= 0 || sprite->height <= 0 || !rectTransform()) return;
    rectTransform()->SetWidth(static_cast<float>(sprite->width));
    rectTransform()->SetHeight(static_cast<float>(sprite->height));
}
