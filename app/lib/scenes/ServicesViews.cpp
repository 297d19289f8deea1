/*
 * Builds the rating popup, the no-connection panel and the parent gate in code, and hands each
 * component references to the widgets it works with. AddToStory builds all three; AddToMain leaves
 * out the rating popup. Both fetch the current LocalServices, and when that is null the views are
 * still built with their device and review fields unset. The rating popup and the gate are also
 * listed in the UIManager's arrPopups if there is one; the panel is not.
 */
#include "app/lib/scenes/ServicesViews.h"

#include <string>

#include "app/lib/App.h"
#include "app/lib/scenes/StoryContext.h"
#include "app/lib/scenes/UiFactory.h"
#include "framework/Palette.h"
#include "framework/UIManager.h"
#include "platform/GameObject.h"
#include "platform/services/local/LocalDevice.h"
#include "platform/services/local/LocalReview.h"
#include "platform/services/local/LocalServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/PopupInternetConnection.h"
#include "services/PopupParentGate.h"
#include "services/RateUs.h"
#include "services/ReviewClient.h"

namespace {
using namespace Palette;

// Above the ad overlay (30000); only the toast is drawn later.
constexpr int kParentGateSortingOrder = 30500;

// Takes the bare file name: "pill" becomes ui/services/pill.png.
std::shared_ptr<Sprite> Shape(const std::string& name) {
    return UiFactory::SpriteAt("ui/services/" + name + ".png");
}

// A rounded button with a centred caption.
Button* PillButton(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                   Color color, const std::string& caption, float fontSize) {
    Button* b = UiFactory::MakeButton(name, parent, pos, size, color, caption, fontSize);
    // Swaps the sprite on the image MakeButton made; the lookup is not checked for null, so that
    // object must carry an Image.
    b->gameObject()->GetComponent<Image>()->sprite = Shape("pill");
    return b;
}

// Builds the view from the outside in, storing each widget on the popup as it is made. Both ui and
// local may be null; layer becomes the parent of the view and of the review client.
void AddRateUs(GameObject* layer, UIManager* ui, const std::shared_ptr<LocalServices>& local) {
    CanvasGroup* group = UiFactory::View("RateUs", layer);
    GameObject* root = group->gameObject();
    root->AddComponent<Image>()->color = kDim;  // the dim backdrop takes stray taps
    auto* popup = root->AddComponent<RateUs>();
    popup->canvasGroup = Ref<CanvasGroup>(group);

    // Above the rectangle ad, which takes the bottom of the screen while the popup is up.
    Image* board = UiFactory::Picture("board", root, {0, 340}, {920, 820}, kCream, Shape("board"));
    GameObject* b = board->gameObject();
    popup->board = Ref<RectTransform>(b->rectTransform());
    UiFactory::Label("txtTitle", b, "Enjoying Glyphie ABC?", Type::kLead, kInk, {0, 300},
                     {840, 90});
    UiFactory::Label("txtMessage", b, "Tap a star to rate us!", Type::kSmall, kMuted, {0, 215},
                     {840, 70});
    popup->goldStar = Shape("star_gold");
    popup->silverStar = Shape("star_silver");
    // Star i sits at x = -330 + 165 * i, giving -330, -165, 0, 165 and 330, a row centred on the
    // board. At 160 wide, neighbours are 5 units apart.
    for (int i = 0; i < 5; ++i) {
        Image* star = UiFactory::Picture("Star_" + std::to_string(i), b, {-330.f + 165.f * i, 50},
                                         {160, 160}, kWhite, popup->silverStar);
        // Both arrays grow together, so index i means the same star in imgArray and btnArray,
        // counting from the left.
        popup->imgArray.push_back(Ref<Image>(star));
        // Picture returns only an image, so the button goes on the same object and the star itself
        // is what gets tapped.
        popup->btnArray.push_back(Ref<Button>(star->gameObject()->AddComponent<Button>()));
    }
    popup->btnRate = Ref<Button>(
        PillButton("btnRate", b, {0, -210}, {560, 160}, kGreen, "Rate", Type::kHeading));
    Button* close =
        UiFactory::MakeButton("btnClose", b, {400, 350}, {110, 110}, kIndigo, "X", Type::kText);
    // Set directly because PillButton would give this small square button the pill shape instead
    // of a circle.
    close->gameObject()->GetComponent<Image>()->sprite = Shape("circle");
    popup->btnClose = Ref<Button>(close);

    // Beside the popup, not in it: the review may start after the popup has closed (once a
    // grown-up has passed the gate).
    auto* review = GameObject::Create("ReviewClient", layer)->AddComponent<ReviewClient>();
    // Without local services the client still exists and is linked to the popup; only its manager
    // and device stay unset.
    if (local) {
        review->reviewManager = local->review;
        review->device = local->device;
    }
    popup->reviewClient = Ref<ReviewClient>(review);
    // A null ui skips the listing only; the finished popup stays in the layer.
    if (ui) ui->arrPopups.push_back(Ref<PopupBase>(popup));
}

void AddInternetPanel(GameObject* layer, const std::shared_ptr<LocalServices>& local) {
    GameObject* root = UiFactory::Layer("PopupInternetConnection", layer);
    auto* panel = root->AddComponent<PopupInternetConnection>();
    if (local) panel->device = local->device;

    // The component sits on root and everything visible hangs under contentGO, so hiding the
    // content leaves the component's own object active.
    GameObject* content = UiFactory::Layer("contentGO", root);
    content->AddComponent<Image>()->color = kDim;  // nothing under the panel takes taps
    panel->contentGO = Ref<GameObject>(content);
    // Clear of the bottom of the screen, where a rectangle ad may be showing.
    Image* board =
        UiFactory::Picture("board", content, {0, 380}, {880, 1040}, kCream, Shape("board"));
    GameObject* b = board->gameObject();
    Image* badge =
        UiFactory::Picture("imgBadge", b, {0, 360}, {240, 240}, kIndigo, Shape("circle"));
    // Parented to the badge, so its position is relative to the circle: 170 wide inside 240, and 6
    // units below the middle.
    UiFactory::Picture("imgNoWifi", badge->gameObject(), {0, -6}, {170, 170}, kWhite,
                       Shape("no_wifi"));
    UiFactory::Label("txtTitle", b, "No internet connection", Type::kText, kInk, {0, 200},
                     {840, 90});
    UiFactory::Label("txtMessage", b, "Play with the letters you have. New clips need Wi-Fi.",
                     Type::kNote, kMuted, {0, 60}, {760, 130});
    panel->btnPlayOffline = Ref<Button>(PillButton("btnPlayOffline", b, {0, -150}, {560, 160},
                                                   kGreen, "Keep playing", Type::kText));
    panel->btnOk = Ref<Button>(
        PillButton("btnOk", b, {0, -360}, {560, 140}, kIndigo, "Wi-Fi settings", Type::kNote));
}
// The grown-ups' gate: a root of its own drawn above the ads, whose clicks it also guards.
void AddParentGate(UIManager* ui) {
    GameObject* canvas = GameObject::Create("ParentGateCanvas");
    canvas->rectTransform()->Stretch();
    canvas->AddComponent<Canvas>()->sortingOrder = kParentGateSortingOrder;
    CanvasGroup* group = UiFactory::View("PopupParentGate", canvas);
    // Starts unseen and out of the way of taps. Alpha alone would not be enough, because the
    // full-screen image below could still block the scene while invisible.
    group->alpha = 0;
    group->blocksRaycasts = group->interactable = false;
    GameObject* root = group->gameObject();
    root->AddComponent<Image>()->color = Alpha(kInk, 0.85f);  // takes every stray tap
    auto* gate = root->AddComponent<PopupParentGate>();
    gate->canvasGroup = Ref<CanvasGroup>(group);

    Image* board = UiFactory::Picture("board", root, {0, 50}, {920, 1500}, kCream, Shape("board"));
    GameObject* b = board->gameObject();
    gate->board = Ref<RectTransform>(b->rectTransform());
    UiFactory::Label("txtTitle", b, "For grown-ups", Type::kHeading, kInk, {0, 640}, {840, 100});
    // Created with no text, like the entered digits below; the gate holds references to both
    // labels so their text can be set later.
    Text* question =
        UiFactory::Label("txtQuestion", b, "", Type::kBody, kInk, {0, 480}, {820, 180});
    gate->txtQuestion = Ref<Text>(question);
    gate->txtEntered = Ref<Text>(
        UiFactory::Label("txtEntered", b, "", Type::kIcon, kIndigo, {0, 345}, {600, 110}));
    // Sized before the loop because keys are assigned by index: btnDigits[d] is the key for digit
    // d, wherever it sits in the grid.
    gate->btnDigits.resize(10);
    for (int d = 0; d <= 9; ++d) {
        // 1-9 in three rows, 0 under the middle column.
        const int cell = d == 0 ? 10 : d - 1;
        // Cells count from 0, three to a row, with y falling 180 per row. Digit 5 is cell 4,
        // column 1 of row 1, so it lands at (0, 10). Digit 0 is cell 10, column 1 of row 3, at (0,
        // -350), which leaves cell 9 empty. The row relies on integer division before the cast.
        const Vector2 pos{-250.f + 250.f * static_cast<float>(cell % 3),
                          190.f - 180.f * static_cast<float>(cell / 3)};
        gate->btnDigits[static_cast<size_t>(d)] =
            Ref<Button>(PillButton("btnDigit_" + std::to_string(d), b, pos, {220, 150}, kIndigo,
                                   std::to_string(d), Type::kIcon));
    }
    gate->btnCancel = Ref<Button>(
        PillButton("btnCancel", b, {0, -590}, {560, 150}, kRed, "\u2715  Back", Type::kHeading));
    if (ui) ui->arrPopups.push_back(Ref<PopupBase>(gate));
}
}  // namespace

void ServicesViews::AddToStory(StoryContext& ctx) {
    auto local = LocalServices::Current();
    AddRateUs(ctx.popupLayer, ctx.ui, local);
    // The panel goes on the overlay layer when the context has one and otherwise shares the popup
    // layer with the rating popup.
    AddInternetPanel(ctx.overlayLayer ? ctx.overlayLayer : ctx.popupLayer, local);
    // Takes no layer, because the gate makes its own canvas.
    AddParentGate(ctx.ui);
}

void ServicesViews::AddToMain(App& /*app*/, GameObject* popupLayer, UIManager* ui) {
    // The given layer is used directly, with no overlay choice as in AddToStory.
    AddInternetPanel(popupLayer, LocalServices::Current());
    AddParentGate(ui);
}
