/*
 * Builds the shell's decorative pictures and layered buttons. Shape makes pictures that ignore
 * taps, and Shadow uses it for an offset backing. FancyButton puts a shadow, a body and an
 * optional caption under one clear picture that carries the Button.
 */
#include "app/lib/scenes/ShellLook.h"

#include "app/lib/scenes/UiFactory.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ShellLook {

Image* Shape(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, Color color,
             const char* sprite) {
    Image* img = UiFactory::Picture(name, parent, pos, size, color, UiFactory::SpriteAt(sprite));
    img->raycastTarget = false;
    return img;
}

void Shadow(GameObject* parent, Vector2 pos, Vector2 size, bool round) {
    // A 200 by 100 shape at the origin gets a 240 by 120 shadow centred at y = -14.
    Shape("imgShadow", parent, pos + Vector2{0, -14}, size * 1.2f,
          Palette::Alpha(Palette::kWhite, 0.9f), round ? kShadowRound : kShadow);
}

Button* FancyButton(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                    Color color, const char* sprite, const std::string& caption, float fontSize,
                    Color captionColor, Image** body, Text** text) {
    Image* hit = UiFactory::Picture(name, parent, pos, size, Palette::kClear);
    GameObject* go = hit->gameObject();
    // Compared by content, not by pointer; a sprite other than kCircle gets the plain shadow.
    Shadow(go, {0, 0}, size, std::string(sprite) == kCircle);
    Image* b = Shape("imgBody", go, {0, 0}, size, color, sprite);
    // An empty caption makes no label, and a caller passing text then receives null.
    Text* t = caption.empty() ? nullptr
                              : UiFactory::Label("txt" + name, go, caption, fontSize, captionColor);
    if (body) *body = b;
    if (text) *text = t;
    return go->AddComponent<Button>();
}

}  // namespace ShellLook
