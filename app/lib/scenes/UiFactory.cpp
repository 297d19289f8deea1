/*
 * Builds UI objects under a given parent and hands back the object or component a caller will go
 * on to configure. Layer and Node settle the rectangle, stretched or fixed, and most other
 * builders start from one of them before attaching their component. The class holds no state, so
 * calls depend on each other only through the parent passed in.
 */
#include "app/lib/scenes/UiFactory.h"

#include "framework/InsetFit.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

GameObject* UiFactory::Layer(const std::string& name, GameObject* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->rectTransform()->Stretch();
    return go;
}

GameObject* UiFactory::InsetLayer(const std::string& name, GameObject* parent, float bottom,
                                  float top, float ceiling, float maxInset) {
    GameObject* go = Layer(name, parent);
    auto* fit = go->AddComponent<InsetFit>();
    // These are written after AddComponent returns, so code that runs while InsetFit is being
    // attached cannot see them yet.
    fit->contentBottom = bottom;
    fit->contentTop = top;
    fit->ceiling = ceiling;
    fit->maxInset = maxInset;
    return go;
}

GameObject* UiFactory::Node(const std::string& name, GameObject* parent, Vector2 pos,
                            Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    go->rectTransform()->SetAnchoredPosition(pos);
    go->rectTransform()->SetSizeDelta(size);
    return go;
}

Image* UiFactory::Picture(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                          Color color, std::shared_ptr<Sprite> sprite) {
    auto* img = Node(name, parent, pos, size)->AddComponent<Image>();
    img->color = color;
    img->sprite = std::move(sprite);
    return img;
}

Text* UiFactory::Label(const std::string& name, GameObject* parent, const std::string& text,
                       float fontSize, Color color, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    // One non-positive side is enough to stretch the label over its parent, and pos is then
    // ignored: a size of {300, 0} gives neither a width of 300 nor an offset.
    if (size.x <= 0 || size.y <= 0) {
        go->rectTransform()->Stretch();
    } else {
        go->rectTransform()->SetAnchoredPosition(pos);
        go->rectTransform()->SetSizeDelta(size);
    }
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

Button* UiFactory::MakeButton(const std::string& name, GameObject* parent, Vector2 pos,
                              Vector2 size, Color color, const std::string& caption, float fontSize,
                              Color captionColor) {
    // No sprite is passed, so the button's face is a plain image in the given colour. Image and
    // Button end up on the same object.
    Image* img = Picture(name, parent, pos, size, color);
    GameObject* go = img->gameObject();
    // The caption passes no size, so Label stretches it over the button. A button named "Play"
    // gets a child "txtPlay"; an empty caption makes no child at all.
    if (!caption.empty()) Label("txt" + name, go, caption, fontSize, captionColor);
    return go->AddComponent<Button>();
}

CanvasGroup* UiFactory::View(const std::string& name, GameObject* parent) {
    return Layer(name, parent)->AddComponent<CanvasGroup>();
}

std::shared_ptr<Sprite> UiFactory::SpriteAt(const std::string& path) {
    // Only the path is filled in. Each call makes a new Sprite, so two calls with the same path
    // return separate objects.
    auto s = std::make_shared<Sprite>();
    s->path = path;
    return s;
}
