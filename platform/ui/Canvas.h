#pragma once

#include "platform/Component.h"

class GameObject;

// On a root object: roots are drawn and hit-tested in ascending sorting order, ties in scene order.
class Canvas : public Component {
  public:
    int sortingOrder = 0;

    // The sorting order of a root (0 without a Canvas).
    static int SortingOrderOf(const GameObject* root);
};
