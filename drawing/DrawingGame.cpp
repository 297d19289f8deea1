/*
 * Connects the buttons of the colouring screen to the canvas and keeps the controls in step with
 * it. ShowPage is the centre: it settles the index, opens that page's picture and painting on the
 * canvas, and updates the label and the tools. Edits go to the canvas, whose onChanged leads back
 * to Refresh, so the state of the tools is read from the painting and not tracked here. Start does
 * the binding first and then shows the page stored in the book.
 */
#include "drawing/DrawingGame.h"

#include "drawing/DrawingBook.h"
#include "drawing/DrawingSound.h"
#include "drawing/PaintCanvas.h"
#include "drawing/TracingPage.h"
#include "framework/FrameWorkUtility.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/tween/TweenUi.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputSystem.h"
#include "platform/ui/Text.h"

void DrawingGame::Start() {
    FrameWorkUtility::Bind(btnAlbum, [this] { BackToAlbum(); });
    FrameWorkUtility::Bind(btnPrev, [this] { PrevPage(); });
    FrameWorkUtility::Bind(btnNext, [this] { NextPage(); });
    FrameWorkUtility::Bind(btnUndo, [this] { Undo(); });
    FrameWorkUtility::Bind(btnRedo, [this] { Redo(); });
    FrameWorkUtility::Bind(btnDelete, [this] { AskDelete(); });
    FrameWorkUtility::Bind(btnDeleteYes, [this] { ConfirmDelete(); });
    FrameWorkUtility::Bind(btnDeleteNo, [this] { CancelDelete(); });
    FrameWorkUtility::Bind(btnTrace, [this] {
        DrawingSound::Click();
        OpenTracing();
    });
    for (size_t i = 0; i < colorButtons.size(); ++i) {
        const int index = static_cast<int>(i);
        FrameWorkUtility::Bind(colorButtons[i], [this, index] {
            // The click belongs here and not in SelectColor, which Start calls too: it would then
            // sound on entering the screen.
            DrawingSound::Click();
            SelectColor(index);
        });
    }
    // Finished lines, undo, redo and clearing all report through this, so the handlers below do
    // not refresh the tools themselves.
    if (PaintCanvas* c = canvas.get()) c->onChanged = [this] { Refresh(); };
    FrameWorkUtility::SetActive(popupDelete, false, 0);
    // Gives the canvas its brush colour and sets the ring before the first tap. With an empty
    // colour list the canvas keeps its own default.
    SelectColor(color_);
    DrawingBook* book = DrawingBook::instance.get();
    ShowPage(book ? book->currentPage : 0);
}

void DrawingGame::Update() {
    // One press closes one layer, the innermost first: the tracing page, then the delete question,
    // and only then the screen itself.
    if (!Engine::Current()->input().GetKeyDown(KeyCode::Escape)) return;
    TracingPage* trace = tracing.get();
    if (trace && trace->IsOpen())
        trace->Close();
    else if (deleteOpen_)
        CancelDelete();
    else
        BackToAlbum();
}

void DrawingGame::ShowPage(int index) {
    DrawingBook* book = DrawingBook::instance.get();
    PaintCanvas* c = canvas.get();
    if (!book || !c) return;
    // Next and previous pass page_ + 1 and page_ - 1 unchecked and rely on this: with 26 pages, 26
    // becomes 0 and -1 becomes 25.
    page_ = book->Wrap(index);
    book->currentPage = page_;
    const LetterData* letter = book->Page(page_);
    // The canvas shares the book's history of this page, so the painting is still there when the
    // child turns the page and comes back.
    c->Open(letter && letter->drawingPage ? letter->drawingPage->path : "",
            book->PaintingOf(page_));
    if (letter) {
        if (Text* t = txtPage.get()) t->SetText(letter->letter + " is for " + letter->word);
        if (Image* img = imgLetter.get()) img->color = letter->color;
    }
    // One form with strokes, upper or lower case, is enough to offer tracing.
    if (Button* trace = btnTrace.get())
        trace->gameObject()->SetActive(book->StrokesOf(page_, true) ||
                                       book->StrokesOf(page_, false));
    // Needed here because opening a page does not run onChanged, and the new page has its own undo
    // and redo steps.
    Refresh();
}

void DrawingGame::NextPage() {
    DrawingSound::Click();
    ShowPage(page_ + 1);
}

void DrawingGame::PrevPage() {
    DrawingSound::Click();
    ShowPage(page_ - 1);
}

void DrawingGame::Undo() {
    DrawingSound::Click();
    if (PaintCanvas* c = canvas.get()) c->Undo();
}

void DrawingGame::Redo() {
    // The redo button is the one button here without a click.
    if (PaintCanvas* c = canvas.get()) c->Redo();
}

void DrawingGame::AskDelete() {
    DrawingSound::Click();
    ShowDelete(true);
}

void DrawingGame::ConfirmDelete() {
    DrawingSound::Click();
    // Works although the open popup has switched the canvas off, since interactable only holds
    // back new lines. On a blank page nothing is added and the popup still closes.
    if (PaintCanvas* c = canvas.get()) c->Clear();
    ShowDelete(false);
}

void DrawingGame::CancelDelete() {
    DrawingSound::Click();
    ShowDelete(false);
}

void DrawingGame::BackToAlbum() {
    DrawingSound::Click();
    SceneManager::LoadScene("Album");
}

void DrawingGame::SelectColor(int index) {
    // An index without a colour leaves the brush, the ring and color_ as they were.
    if (index < 0 || index >= static_cast<int>(colors.size())) return;
    color_ = index;
    if (PaintCanvas* c = canvas.get()) c->brushColor = colors[static_cast<size_t>(index)];
    for (size_t i = 0; i < colorMarks.size(); ++i)
        if (GameObject* mark = colorMarks[i].get()) mark->SetActive(static_cast<int>(i) == index);
}

void DrawingGame::OpenTracing() {
    if (TracingPage* trace = tracing.get()) trace->Open(page_);
}

void DrawingGame::ShowDelete(bool open) {
    deleteOpen_ = open;
    // Keeps a touch from starting a line under the popup. Each way of closing comes through here
    // and switches the canvas on again.
    if (PaintCanvas* c = canvas.get()) c->interactable = !open;
    FrameWorkUtility::SetActive(popupDelete, open, 0.15f);
    if (GameObject* board = boardDelete.get()) {
        if (open)
            PopIn(board->rectTransform());
        else
            PopOut(board->rectTransform());
    }
}

namespace {
// A tool that cannot act is not pressable and shows faded.
void SetTool(const Ref<Button>& button, bool on) {
    Button* b = button.get();
    if (!b) return;
    b->interactable = on;
    // The fading needs a CanvasGroup on the button's object; without one only the pressing is
    // switched.
    if (auto* group = b->gameObject()->GetComponent<CanvasGroup>()) group->alpha = on ? 1.f : 0.45f;
}
}  // namespace

void DrawingGame::Refresh() {
    // Without a canvas or an opened painting all three tools go off. Right after a clearing, undo
    // is on and delete is off, because the clearing is a step but leaves the page blank.
    PaintCanvas* c = canvas.get();
    std::shared_ptr<PaintHistory> painting = c ? c->painting() : nullptr;
    SetTool(btnUndo, painting && painting->CanUndo());
    SetTool(btnRedo, painting && painting->CanRedo());
    SetTool(btnDelete, painting && !painting->IsBlank());
}
