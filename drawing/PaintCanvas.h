#pragma once

#include <functional>
#include <memory>
#include <string>

#include "drawing/PaintHistory.h"
#include "drawing/PaintSurface.h"
#include "framework/Palette.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/ui/PointerHandlers.h"

class RawImage;

// The colouring canvas: shows a page on its raw image and paints on it with the finger.
// Every finished line is one step of the page's history.
class PaintCanvas : public Component,
                    public IPointerDownHandler,
                    public IDragHandler,
                    public IPointerUpHandler {
  public:
    Ref<RawImage> rawImage;
    Color brushColor = Palette::kPaintRed;
    float brushRadius = 16;  // in page pixels
    bool interactable = true;
    // Runs after every change of the history (a finished line, undo, redo, clear).
    std::function<void()> onChanged;

    // Shows the page picture with its painting; a picture that cannot be read gives a
    // blank white page (logged).
    void Open(const std::string& picturePath, std::shared_ptr<PaintHistory> painting);

    bool Undo();
    bool Redo();
    // Clears the page as one step that can be undone; false when it was blank already.
    bool Clear();
    const std::shared_ptr<PaintHistory>& painting() const { return painting_; }
    const PaintSurface& surface() const { return surface_; }

    // A point in reference space as page pixels (y down).
    Vector2 ToPagePixels(Vector2 refPos) const;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    static constexpr int kBlankSize = 512;

  private:
    void Redraw();
    void Changed();

    PaintSurface surface_;
    std::shared_ptr<PaintHistory> painting_;
    PaintStroke current_;
    bool drawing_ = false;
};
