/*
 * Turns finger moves into strokes and keeps the shown pixels in step with the page's history. A
 * line is painted while it is drawn but enters the history only when the finger lifts; undo and
 * redo change the history first and repaint from it. Until Open has supplied a painting, presses,
 * undo, redo and clearing do nothing.
 */
#include "drawing/PaintCanvas.h"

#include "platform/Log.h"
#include "platform/PictureReader.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

void PaintCanvas::Open(const std::string& picturePath, std::shared_ptr<PaintHistory> painting) {
    // Drops a line still being drawn, which would otherwise end up in the new page's history.
    drawing_ = false;
    painting_ = painting ? std::move(painting) : std::make_shared<PaintHistory>();
    Texture page;
    std::string error;
    if (PictureReader::Read(picturePath, &page, &error)) {
        surface_.SetPage(page);
    } else {
        Log::Warning(error);
        surface_.SetBlankPage(kBlankSize, kBlankSize);
    }
    Redraw();
    if (RawImage* raw = rawImage.get()) raw->texture = surface_.texture();
}

void PaintCanvas::Redraw() {
    surface_.Clear();
    if (!painting_) return;
    for (const PaintStroke* s : painting_->Visible()) surface_.Draw(*s);
}

void PaintCanvas::Changed() {
    if (onChanged) onChanged();
}

bool PaintCanvas::Undo() {
    if (!painting_ || !painting_->Undo()) return false;
    Redraw();
    Changed();
    return true;
}

bool PaintCanvas::Redo() {
    if (!painting_ || !painting_->Redo()) return false;
    Redraw();
    Changed();
    return true;
}

bool PaintCanvas::Clear() {
    if (!painting_ || !painting_->AddClear()) return false;
    // No replay is needed: the clearing is now the newest step, so nothing visible comes after it.
    surface_.Clear();
    Changed();
    return true;
}

Vector2 PaintCanvas::ToPagePixels(Vector2 refPos) const {
    const Vector2 n = rectTransform()->NormalizedPoint(refPos);
    // The normalized y grows upwards and the pixel rows downwards: at a height of 512, 0.75
    // becomes row 128.
    return {n.x * surface_.width(), (1 - n.y) * surface_.height()};
}

void PaintCanvas::OnPointerDown(PointerEventData& e) {
    if (!interactable || !painting_) return;
    drawing_ = true;
    current_ = PaintStroke{};
    current_.color = brushColor;
    current_.radius = brushRadius;
    current_.points.push_back(ToPagePixels(e.position));
    surface_.Dab(current_.points.back(), brushColor, brushRadius);
}

void PaintCanvas::OnDrag(PointerEventData& e) {
    if (!drawing_) return;
    const Vector2 p = ToPagePixels(e.position);
    const Vector2 last = current_.points.back();
    // A resting finger adds no points, so a tap stays one point, which is repainted as a dab.
    if (p == last) return;
    current_.points.push_back(p);
    surface_.Line(last, p, current_.color, current_.radius);
}

void PaintCanvas::OnPointerUp(PointerEventData& /*e*/) {
    if (!drawing_) return;
    drawing_ = false;
    painting_->Add(std::move(current_));
    current_ = PaintStroke{};
    Changed();
}
