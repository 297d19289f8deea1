#pragma once

#include <string>

#include "platform/ui/Graphic.h"

enum class TextAlign { Left, Center, Right };

// A text label; it takes no touches unless asked to.
class Text : public Graphic {
  public:
    Text() {
        SetRole(Role::Text);
        color = Color{0, 0, 0, 1};
        raycastTarget = false;
    }

    std::string text;
    float fontSize = 48;
    TextAlign alignment = TextAlign::Center;

    void SetText(std::string t) { text = std::move(t); }
};
