/*
 * Builds the letter tracing page as a tree of UI nodes and hands the pieces to the components that
 * run it. BuildButton stores the opening button in the game; Build makes the panel, stores its
 * TracingPage in the game, then fills that page and its TracingBoard with references to tabs,
 * dots, stars, hint and celebration. Nodes made later lie over earlier siblings, so creation order
 * is also layering order. Ticks, start dots and lit stars start inactive.
 */
#include "app/lib/scenes/TracingBuilder.h"

#include <string>

#include "app/lib/scenes/ShellLook.h"
#include "app/lib/scenes/UiFactory.h"
#include "drawing/DrawingGame.h"
#include "drawing/TracingBoard.h"
#include "drawing/TracingPage.h"
#include "framework/Palette.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "quiz/ButtonEffect.h"

namespace {
using namespace Palette;
using namespace ShellLook;

// A shell button whose press effect does not pulse.
Button* Fancy(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, Color color,
              const char* sprite, const std::string& caption, float fontSize,
              Image** body = nullptr, Text** text = nullptr, Color captionColor = kWhite) {
    // FancyButton takes the caption colour before the two out-pointers, while this wrapper puts it
    // last; keep the swap when changing either argument list. Callers that don't need the body
    // image or caption text leave those pointers null.
    Button* button = FancyButton(name, parent, pos, size, color, sprite, caption, fontSize,
                                 captionColor, body, text);
    button->gameObject()->AddComponent<ButtonEffect>()->isScale = false;
    return button;
}

// A small round tick on a tab whose form is traced.
GameObject* Tick(GameObject* parent, Vector2 pos) {
    GameObject* mark = UiFactory::Node("imgTraced", parent, pos, {64, 64});
    auto* bg = mark->AddComponent<Image>();
    bg->sprite = UiFactory::SpriteAt(kCircle);
    bg->color = kVividGreen;
    // The tick overlaps its tab, so it must not take touches meant for the button beneath.
    bg->raycastTarget = false;
    UiFactory::Label("txtTick", mark, "\xE2\x9C\x93", Type::kSmall, kWhite);  // "✓"
    mark->SetActive(false);
    return mark;
}
}  // namespace

void TracingBuilder::BuildButton(GameObject* canvas, DrawingGame* game) {
    // The way in, beside the page's name (clear of the banner at the bottom).
    Button* open = Fancy("btnTrace", canvas, {412, 820}, {176, 130}, kVividYellow, kPill, "Trace",
                         Type::kBody, nullptr, nullptr, kInk);
    game->btnTrace = Ref<Button>(open);
}

void TracingBuilder::Build(GameObject* canvas, DrawingGame* game) {
    // The panel covers the colouring page whole.
    CanvasGroup* view = UiFactory::View("PopupTrace", canvas);
    GameObject* panel = view->gameObject();
    Image* bg = UiFactory::Picture("imgBackground", panel, {0, 0}, {0, 0}, kVividSky,
                                   UiFactory::SpriteAt(kGradient));
    // The zero size given above is only a placeholder, as stretching makes the image follow its
    // parent's size.
    bg->rectTransform()->Stretch();  // takes every touch that misses the board and buttons
    auto* page = panel->AddComponent<TracingPage>();
    page->view = Ref<CanvasGroup>(view);
    game->tracing = Ref<TracingPage>(page);
    // Everything but the backdrop keeps clear of the banner.
    GameObject* root = panel;
    // The two edges come from the layout below, shifted up by 960: the Again button ends at -840 -
    // 65 = -905, giving 55, and the close button tops out at 820 + 75 = 895, giving 1855. Moving
    // or resizing either button means updating these numbers.
    panel = UiFactory::InsetLayer("traceFit", panel, 960 - 905, 960 + 895, 1900);

    page->btnClose = Ref<Button>(Fancy("btnTraceClose", panel, {-430, 820}, {150, 150},
                                       kVividOrange, kCircle, "\xE2\x86\x90", Type::kIcon));
    UiFactory::Label("txtTraceTitle", panel, "Trace the letter!", Type::kTitle, kInk, {70, 820},
                     {760, 130});

    // Both tabs reuse these two pointers, so the upper tab's image and text must be stored in the
    // page before the lower tab's call overwrites them.
    Image* body = nullptr;
    Text* caption = nullptr;
    page->btnUpper = Ref<Button>(Fancy("btnTraceUpper", panel, {-130, 655}, {230, 150}, kWhite,
                                       kPill, "A", Type::kSymbol, &body, &caption, kInk));
    page->imgUpper = Ref<Image>(body);
    page->txtUpper = Ref<Text>(caption);
    page->markUpper = Ref<GameObject>(Tick(page->btnUpper->gameObject(), {95, 55}));
    page->btnLower = Ref<Button>(Fancy("btnTraceLower", panel, {130, 655}, {230, 150}, kWhite,
                                       kPill, "a", Type::kSymbol, &body, &caption, kInk));
    page->imgLower = Ref<Image>(body);
    page->txtLower = Ref<Text>(caption);
    page->markLower = Ref<GameObject>(Tick(page->btnLower->gameObject(), {95, 55}));

    // The board: a white card with the letter box on it.
    Shadow(panel, {0, 50}, {960, 960});
    Shape("imgPaper", panel, {0, 50}, {960, 960}, kWhite, kCard);
    // At 860 inside the 960 card with the same centre, the board leaves a white margin of 50 on
    // each side.
    GameObject* boardGo = UiFactory::Node("TracingBoard", panel, {0, 50}, {860, 860});
    auto* raw = boardGo->AddComponent<RawImage>();
    auto* board = boardGo->AddComponent<TracingBoard>();
    board->rawImage = Ref<RawImage>(raw);
    // One dot per possible stroke is made up front at the board's centre. The three lists grow
    // together, so index i means the same dot in each, while its label shows i + 1: the first dot
    // reads 1.
    for (int i = 0; i < TracingBoard::kMaxStrokes; ++i) {
        GameObject* dot =
            UiFactory::Node("dotStart_" + std::to_string(i), boardGo, {0, 0}, {92, 92});
        auto* img = dot->AddComponent<Image>();
        img->sprite = UiFactory::SpriteAt(kCircle);
        img->color = kVividGreen;
        img->raycastTarget = false;
        Text* number =
            UiFactory::Label("txtNumber", dot, std::to_string(i + 1), Type::kLead, kWhite);
        dot->SetActive(false);
        board->startDots.push_back(Ref<GameObject>(dot));
        board->startDotImages.push_back(Ref<Image>(img));
        board->startNumbers.push_back(Ref<Text>(number));
    }
    page->board = Ref<TracingBoard>(board);

    // A star for each stroke, lit as it is traced.
    for (int i = 0; i < TracingBoard::kMaxStrokes; ++i) {
        // Stars stand 170 apart. Indexes 0 to 3 give x = -255, -85, 85 and 255, so the 1.5 centres
        // a row of four; another stroke limit needs another offset.
        const Vector2 pos{(i - 1.5f) * 170.f, -545};
        GameObject* slot = UiFactory::Node("star_" + std::to_string(i), panel, pos, {140, 140});
        Shape("imgStarOff", slot, {0, 0}, {130, 130}, Alpha(kWhite, 0.4f), kStar);
        GameObject* on =
            Shape("imgStarOn", slot, {0, 0}, {130, 130}, kVividYellow, kStar)->gameObject();
        on->SetActive(false);
        // The slot and its lit star share an index across both lists. The slot holds the faint
        // star too, so hiding it removes the whole place, while switching the lit star leaves the
        // faint one showing.
        page->stars.push_back(Ref<GameObject>(slot));
        page->starsOn.push_back(Ref<GameObject>(on));
    }
    // The hint sits on a light band of its own, readable over any shade of the backdrop.
    Shape("imgHint", panel, {0, -690}, {1040, 120}, Alpha(kWhite, 0.92f), kPill);
    page->txtHint = Ref<Text>(
        UiFactory::Label("txtTraceHint", panel, "", Type::kBody, kInk, {0, -690}, {1000, 110}));
    page->btnAgain = Ref<Button>(Fancy("btnTraceAgain", panel, {0, -840}, {380, 130}, kVividOrange,
                                       kPill, "\xE2\x86\xBB Again", Type::kButton));  // "↻ Again"

    // The small celebration when the letter is done.
    CanvasGroup* done = UiFactory::View("PopupTraceDone", root);
    Image* dim = done->gameObject()->AddComponent<Image>();
    dim->color = kDim;
    GameObject* cheer = UiFactory::Node("boardTraceDone", done->gameObject(), {0, 80}, {780, 560});
    Shadow(cheer, {0, 0}, {780, 560});
    Shape("imgBoard", cheer, {0, 0}, {780, 560}, kWhite, kPanel);
    const float starX[] = {-200, 0, 200};
    const float starY[] = {110, 150, 110};
    // The middle star is larger and higher, 190 wide at y 150, between two of 150 at y 110, which
    // forms a shallow arch above the caption.
    for (int i = 0; i < 3; ++i)
        Shape("imgCheerStar", cheer, {starX[i], starY[i]},
              {i == 1 ? 190.f : 150.f, i == 1 ? 190.f : 150.f}, kVividYellow, kStar);
    page->txtCelebration = Ref<Text>(UiFactory::Label("txtTraceDone", cheer, "Well done!",
                                                      Type::kTitle, kInk, {0, -120}, {720, 140}));
    page->celebration = Ref<CanvasGroup>(done);
    page->boardCelebration = Ref<GameObject>(cheer);
}
