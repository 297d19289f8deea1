#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/desktop/ReferenceViewport.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_FRect;
struct SDL_Rect;
class Engine;
class GameObject;
class Image;
class RawImage;
class Text;
class PictureCache;
class TextCache;
class RawTextureCache;

// Draws the widget trees of the loaded scenes into an SDL renderer: roots in sorting order,
// each depth first; canvas-group alphas multiply down the tree; RectMask2D clips; the current
// toast goes on top. The 1080x1920 reference space is fitted and letterboxed.
class UiPainter {
  public:
    UiPainter(SDL_Renderer* renderer, const std::string& contentDir);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Clears the target of w x h pixels and draws everything.
    void Paint(Engine& engine, int width, int height);
    const ReferenceViewport& viewport() const { return vp_; }
    size_t cachedTexts() const;

  private:
    struct Placement;
    void DrawNode(GameObject* go, float alpha, const std::optional<SDL_Rect>& clip);
    Placement Place(GameObject* go) const;
    void DrawImage(const Image& img, const Placement& p, float alpha);
    void DrawRawImage(const RawImage& img, const Placement& p, float alpha);
    void DrawText(const Text& text, const Placement& p, float alpha);
    void DrawRadial(SDL_Texture* tex, const SDL_FRect& dst, Color c, float amount, int origin);
    void FillRect(const SDL_FRect& r, Color c);
    void DrawToast(Engine& engine);

    SDL_Renderer* renderer_;
    ReferenceViewport vp_;
    std::unique_ptr<PictureCache> pictures_;
    std::unique_ptr<TextCache> texts_;
    std::unique_ptr<RawTextureCache> raws_;
};
