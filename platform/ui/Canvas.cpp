/*
 * Looks up a root's sorting order, with 0 for a null root.
 */
#include "platform/ui/Canvas.h"

#include "platform/GameObject.h"

int Canvas::SortingOrderOf(const GameObject* root) {
    const Canvas* c = root ? root->GetComponent<Canvas>() : nullptr;
    return c ? c->sortingOrder : 0;
}
