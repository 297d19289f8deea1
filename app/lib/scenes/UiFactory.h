#pragma once

#include <memory>
#include <string>

#include "framework/Palette.h"
#include "platform/Math.h"

class GameObject;
class Image;
class Text;
class Button;
class CanvasGroup;
struct Sprite;

// Small helpers the scene builders share to lay out widgets in the 1080x1920 reference space.
class UiFactory {
  public:
    // A full-screen object (anchors stretched over the parent).
    static GameObject* Layer(const std::string& name, GameObject* parent);
    // A full-screen layer that keeps what is built in it clear of a banner or rectangle ad
    // (InsetFit): the content spans [bottom, top], heights from the screen's bottom; insets
    // above `maxInset` count as `maxInset` (a view under popups that keep clear themselves).
    static GameObject* InsetLayer(const std::string& name, GameObject* parent, float bottom,
                                  float top, float ceiling = 1900, float maxInset = 1920);
    // An object of `size` at `pos` from the parent's centre.
    static GameObject* Node(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size);
    static Image* Picture(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                          Color color, std::shared_ptr<Sprite> sprite = nullptr);
    static Text* Label(const std::string& name, GameObject* parent, const std::string& text,
                       float fontSize, Color color, Vector2 pos = {0, 0}, Vector2 size = {0, 0});
    // A coloured button with an optional centred caption (a child label named "txt" + name).
    static Button* MakeButton(const std::string& name, GameObject* parent, Vector2 pos,
                              Vector2 size, Color color, const std::string& caption = "",
                              float fontSize = Palette::Type::kButton,
                              Color captionColor = Palette::kWhite);
    // A full-screen view with its canvas group (screens and popups are shown through it).
    static CanvasGroup* View(const std::string& name, GameObject* parent);
    static std::shared_ptr<Sprite> SpriteAt(const std::string& path);
};
