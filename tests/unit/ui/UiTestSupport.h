#pragma once

#include <string>

#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

// An object whose rect is centred at `center` (in its parent's rect, measured from the
// parent's bottom-left corner) with the given size, optionally with a touchable image.
inline GameObject* Box(const std::string& name, GameObject* parent, Vector2 center, Vector2 size,
                       bool image = true) {
    GameObject* go = GameObject::Create(name, parent);
    RectTransform* rt = go->rectTransform();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetAnchoredPosition(center);
    rt->SetSizeDelta(size);
    if (image) go->AddComponent<Image>();
    return go;
}
