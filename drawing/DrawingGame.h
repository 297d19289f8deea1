#pragma once

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class Button;
class CanvasGroup;
class GameObject;
class Image;
class PaintCanvas;
class Text;
class TracingPage;
struct Sprite;

// The colouring screen: the chosen letter page on the canvas, the colours, undo, redo,
// delete with a confirmation, the next and previous page and the way back to the album; and
// the way into tracing the page's letter.
class DrawingGame : public Component {
  public:
    Ref<PaintCanvas> canvas;
    Ref<Button> btnAlbum;
    Ref<Button> btnPrev;
    Ref<Button> btnNext;
    Ref<Button> btnUndo;
    Ref<Button> btnRedo;
    Ref<Button> btnDelete;
    Ref<CanvasGroup> popupDelete;
    Ref<GameObject> boardDelete;  // the board inside the popup that pops in and out
    Ref<Button> btnDeleteYes;
    Ref<Button> btnDeleteNo;
    Ref<Text> txtPage;
    Ref<Image> imgLetter;
    Ref<Button> btnTrace;  // hidden on a page whose letter has no strokes to trace
    Ref<TracingPage> tracing;
    std::vector<Ref<Button>> colorButtons;
    std::vector<Ref<GameObject>> colorMarks;  // the ring around the chosen colour
    std::vector<Color> colors;

    void Start() override;
    void Update() override;

    void ShowPage(int index);
    void NextPage();
    void PrevPage();
    void Undo();
    void Redo();
    void AskDelete();
    void ConfirmDelete();
    void CancelDelete();
    void BackToAlbum();
    void SelectColor(int index);
    void OpenTracing();

    int page() const { return page_; }
    int selectedColor() const { return color_; }
    bool IsDeleteOpen() const { return deleteOpen_; }

  private:
    void Refresh();
    void ShowDelete(bool open);

    int page_ = 0;
    int color_ = 0;
    bool deleteOpen_ = false;
};
