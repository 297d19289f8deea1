/*
 * Draws local sample ads from ordinary UI nodes: four full-screen cards, a banner and a rectangle,
 * all under one root canvas. Create builds every one of them up front and hidden; showing an ad
 * later only swaps its picture, handlers and state and makes its node active. The button listeners
 * capture the overlay and read the handler slots at the moment of the tap, so the same buttons
 * serve one ad after another. Clicks pass through clickGate, while closing an ad does not.
 */
#include "platform/services/local/AdOverlay.h"

#include <memory>

#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace {
// Above every scene's canvas; only the toast is drawn later.
constexpr int kSortingOrder = 30000;

struct Look {
    const char* name;
    const char* title;
    const char* body;
    const char* action;
    Color header;
};

// Indexed by the numeric value of Kind, so the rows must stay in that enum's order. The name
// doubles as the node's name and as the result of KindName.
const Look kLooks[4] = {
    {"InterstitialAd", "Letter Puzzle Party",
     "Match the letters, collect shiny stars and play with friends. Free for curious kids!",
     "Install free", Color::Rgb(0xFF8A3D)},
    {"RewardedAd", "Sing-Along Safari",
     "Watch to the end to unlock your help, then sing with the animals!", "Learn more",
     Color::Rgb(0x7E57C2)},
    {"BackupInterstitialAd", "Crayon Castle",
     "Colour magical castles, friendly dragons and a whole rainbow of letters.", "Play now",
     Color::Rgb(0x26A69A)},
    {"AppOpenAd", "Bedtime Story Land", "Gentle stories read aloud, every night of the week.",
     "Open", Color::Rgb(0x42A5F5)},
};

GameObject* NodeAt(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    go->rectTransform()->SetAnchoredPosition(pos);
    go->rectTransform()->SetSizeDelta(size);
    return go;
}

Image* Box(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, Color c) {
    auto* img = NodeAt(name, parent, pos, size)->AddComponent<Image>();
    img->color = c;
    return img;
}

Text* Label(const std::string& name, GameObject* parent, const std::string& text, float size,
            Color c, Vector2 pos, Vector2 box) {
    auto* t = NodeAt(name, parent, pos, box)->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = c;
    return t;
}

// An empty path gives a null sprite instead of a sprite with no file.
std::shared_ptr<Sprite> Picture(const std::string& path) {
    return path.empty() ? nullptr : std::make_shared<Sprite>(Sprite{path, 0, 0});
}

Button* CaptionButton(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                      Color c, const std::string& caption, float fontSize,
                      const std::string& shape = "") {
    Image* img = Box(name, parent, pos, size, c);
    img->sprite = Picture(shape);
    Label("txt" + name, img->gameObject(), caption, fontSize, Color(1, 1, 1), {0, 0}, size);
    return img->gameObject()->AddComponent<Button>();
}

void Fire(std::function<void()> fn) {  // a copy: the handler may replace the slot
    // HideFullScreen empties onClose_, so a close handler that calls it would destroy its own
    // closure while running if this were a reference.
    if (fn) fn();
}

// A click that would leave the app waits for the gate, when there is one.
void Gated(const AdClickGate& gate, std::function<void()> fn) {
    // With no handler there is nothing to open, so the gate is not asked either.
    if (!fn) return;
    if (gate)
        gate(std::move(fn));
    else
        fn();
}
}  // namespace

// The shapes have to be stored before Build, which reads them for the buttons; the pictures are
// first read when an ad is shown. The returned overlay is a component of the root node and lives
// as long as that node, which is kept across scene loads.
AdOverlay* AdOverlay::Create(std::vector<std::string> pictures, Shapes shapes) {
    GameObject* root = GameObject::Create("AdOverlay");
    root->rectTransform()->Stretch();
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    auto* overlay = root->AddComponent<AdOverlay>();
    overlay->pictures_ = std::move(pictures);
    overlay->shapes_ = std::move(shapes);
    overlay->Build();
    GameObject::DontDestroyOnLoad(root);
    return overlay;
}

const char* AdOverlay::KindName(Kind kind) {
    return kLooks[static_cast<int>(kind)].name;
}

// One counter serves every ad, so consecutive ads of different kinds also get different pictures
// when the list holds distinct ones. With 3 pictures, a counter of 4 picks index 1 and moves on to
// 5. The empty list is handled first because the modulo would divide by zero.
const std::string& AdOverlay::NextPicture() {
    static const std::string none;
    if (pictures_.empty()) return none;
    return pictures_[nextPicture_++ % pictures_.size()];
}

void AdOverlay::Build() {
    BuildBanner();
    BuildMrec();
    for (int k = 0; k < 4; ++k) full_[k] = BuildFullScreen(static_cast<Kind>(k));
}

// Builds one card and returns references to just the parts that change later. The countdown and
// bar references stay empty for kinds other than Rewarded, which is why their users test them.
AdOverlay::FullScreen AdOverlay::BuildFullScreen(Kind kind) {
    const Look& look = kLooks[static_cast<int>(kind)];
    FullScreen f;
    GameObject* root = GameObject::Create(look.name, gameObject());
    root->rectTransform()->Stretch();
    // The backdrop takes every touch, so nothing of the app is reachable under the ad.
    root->AddComponent<Image>()->color = Color(0.05f, 0.06f, 0.15f, 0.94f);
    f.root = Ref<GameObject>(root);

    Image* card = Box("adCard", root, {0, 40}, {940, 1300}, Color::Rgb(0xFFFDF6));
    // The whole card is a click target, with the same effect as the action button below. onClick_
    // is still unset here; it is looked up on each tap.
    card->gameObject()->AddComponent<Button>()->AddListener([this] { Gated(clickGate, onClick_); });
    GameObject* c = card->gameObject();
    Box("adHeader", c, {0, 580}, {940, 140}, look.header);
    Label("adTitle", c, look.title, 62, Color(1, 1, 1), {30, 580}, {760, 130});
    Image* tag = Box("adTag", c, {-405, 580}, {100, 64}, Color::Rgb(0xFFD54A));
    Label("txtAdTag", tag->gameObject(), "Ad", 36, Color::Rgb(0x3A2A00), {0, 0}, {100, 64});
    // The frame is 40 units larger than the art in both directions, which leaves a border in the
    // header colour.
    Image* frame = Box("adArtFrame", c, {0, 150}, {600, 600}, look.header);
    f.art = Ref<Image>(Box("adArt", frame->gameObject(), {0, 0}, {560, 560}, Color(1, 1, 1)));
    Label("adBody", c, look.body, 44, Color::Rgb(0x33334D), {0, -245}, {840, 160});
    Button* action = CaptionButton("btnAdAction", c, {0, -415}, {620, 140}, Color::Rgb(0x43A047),
                                   look.action, 58, shapes_.pill);
    action->AddListener([this] { Gated(clickGate, onClick_); });
    Label("adFooter", c, "Sample ad from the local ad network", 30, Color::Rgb(0x8A8AA0), {0, -612},
          {820, 44});

    if (kind == Kind::Rewarded) {
        f.countdown =
            Ref<Text>(Label("adCountdown", c, "", 44, Color::Rgb(0x5E35B1), {0, -520}, {820, 56}));
        Box("adProgressBack", c, {0, -563}, {820, 26}, Color::Rgb(0xE3DDF3));
        // Lies exactly over its background, and the fill amount sets how much of it is drawn: 0.5
        // covers 410 of the 820 units.
        Image* bar = Box("adProgress", c, {0, -563}, {820, 26}, look.header);
        bar->fillMethod = FillMethod::Horizontal;
        bar->fillAmount = 0;
        f.bar = Ref<Image>(bar);
    }
    // An app-open ad has this second way out, which runs the same close handler as the X.
    if (kind == Kind::AppOpen) {
        Button* next = CaptionButton("btnContinueApp", root, {0, -860}, {940, 140},
                                     Color::Rgb(0x1E88E5), "Continue to app  >", 54, shapes_.pill);
        next->AddListener([this] { Fire(onClose_); });
    }
    // Hangs from the root and not from the card, so it is not part of the card's click area in the
    // node tree.
    Button* close = CaptionButton("btnCloseAd", root, {440, 860}, {130, 130},
                                  Color(0.15f, 0.15f, 0.22f, 0.9f), "X", 70, shapes_.circle);
    close->AddListener([this] { Fire(onClose_); });
    f.close = Ref<GameObject>(close->gameObject());
    // Starts hidden; ShowFullScreen or SetCloseVisible decides when the user may leave.
    close->gameObject()->SetActive(false);
    root->SetActive(false);
    return f;
}

void AdOverlay::BuildBanner() {
    GameObject* b = GameObject::Create("BannerAd", gameObject());
    RectTransform* rt = b->rectTransform();
    // Anchored to both bottom corners, so a width delta of 0 means the full width of the parent.
    // Height and offset come from kBannerFrame, and the pivot on the lower edge makes its bottom
    // value the distance from the screen's bottom.
    rt->SetAnchors({0, 0}, {1, 0});
    rt->SetPivot({0.5f, 0});
    rt->SetSizeDelta({0, kBannerFrame.height});
    rt->SetAnchoredPosition({0, kBannerFrame.bottom});
    // The strip's own image is kept because SetBanner recolours it on each call.
    bannerBack_ = Ref<Image>(b->AddComponent<Image>());
    Image* strip = Box("bannerCard", b, {0, 0}, {1040, 140}, Color::Rgb(0xFFF3C4));
    strip->gameObject()->rectTransform()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    bannerArt_ =
        Ref<Image>(Box("bannerArt", strip->gameObject(), {-440, 0}, {120, 120}, Color(1, 1, 1)));
    Label("bannerText", strip->gameObject(), "Letter Puzzle Party - tap to play for free!", 40,
          Color::Rgb(0x33334D), {20, 0}, {700, 120});
    Image* tag = Box("bannerTag", strip->gameObject(), {470, 30}, {70, 46}, Color::Rgb(0xFFD54A));
    Label("txtBannerTag", tag->gameObject(), "Ad", 30, Color::Rgb(0x3A2A00), {0, 0}, {70, 46});
    banner_ = Ref<GameObject>(b);
    b->SetActive(false);
}

void AdOverlay::BuildMrec() {
    GameObject* m = GameObject::Create("MrecAd", gameObject());
    RectTransform* rt = m->rectTransform();
    // Both anchors meet at the bottom centre, so unlike the banner this panel keeps a fixed width
    // of 900.
    rt->SetAnchors({0.5f, 0}, {0.5f, 0});
    rt->SetPivot({0.5f, 0});
    rt->SetSizeDelta({900, kMrecFrame.height});
    rt->SetAnchoredPosition({0, kMrecFrame.bottom});
    m->AddComponent<Image>()->color = Color::Rgb(0xFFFDF6);
    m->AddComponent<Button>()->AddListener([this] { Gated(clickGate, onMrecClick_); });
    Box("mrecHeader", m, {0, 320}, {900, 110}, Color::Rgb(0xEC407A));
    Label("mrecTitle", m, "Alphabet Bakery", 54, Color(1, 1, 1), {20, 320}, {700, 100});
    Image* tag = Box("mrecTag", m, {-390, 320}, {90, 56}, Color::Rgb(0xFFD54A));
    Label("txtMrecTag", tag->gameObject(), "Ad", 32, Color::Rgb(0x3A2A00), {0, 0}, {90, 56});
    mrecArt_ = Ref<Image>(Box("mrecArt", m, {-220, 20}, {380, 380}, Color(1, 1, 1)));
    Label("mrecBody", m, "Bake letter cookies and decorate them with sprinkles!", 40,
          Color::Rgb(0x33334D), {200, 60}, {420, 300});
    // Just a picture of a button: the click listener sits on the whole panel.
    Box("mrecAction", m, {200, -140}, {380, 110}, Color::Rgb(0x43A047))->sprite =
        Picture(shapes_.pill);
    Label("txtMrecAction", m, "Learn more", 46, Color(1, 1, 1), {200, -140}, {380, 110});
    Label("mrecFooter", m, "Sample ad from the local ad network", 28, Color::Rgb(0x8A8AA0),
          {0, -320}, {820, 50});
    mrec_ = Ref<GameObject>(m);
    m->SetActive(false);
}

void AdOverlay::ShowFullScreen(Kind kind, std::function<void()> onClose,
                               std::function<void()> onClick) {
    // Has to come before the new handlers are stored, since it empties both slots. An ad still
    // showing is replaced without its close handler being called.
    HideFullScreen();
    kind_ = kind;
    showing_ = true;
    onClose_ = std::move(onClose);
    onClick_ = std::move(onClick);
    FullScreen& f = full_[static_cast<int>(kind)];
    if (Image* art = f.art.get()) {
        const std::string& pic = NextPicture();
        art->sprite = Picture(pic);
    }
    // Only an app-open ad can be closed with the X from the start; the other kinds wait for
    // SetCloseVisible.
    if (GameObject* close = f.close.get()) close->SetActive(kind == Kind::AppOpen);
    // Clears what an earlier rewarded ad left in the text and bar.
    SetCountdown("", 0);
    if (GameObject* root = f.root.get()) root->SetActive(true);
}

// Drops the handlers without calling them, so a caller that needs the close result must act on it
// itself. Calling it with nothing showing is harmless.
void AdOverlay::HideFullScreen() {
    showing_ = false;
    onClose_ = nullptr;
    onClick_ = nullptr;
    for (auto& f : full_)
        if (GameObject* root = f.root.get()) root->SetActive(false);
}

void AdOverlay::SetCloseVisible(bool visible) {
    // A late call, after the ad was hidden, changes nothing.
    if (!showing_) return;
    if (GameObject* close = full_[static_cast<int>(kind_)].close.get()) close->SetActive(visible);
}

// Writes to the rewarded card whichever kind is showing; on the others there is nothing to update.
void AdOverlay::SetCountdown(const std::string& text, float progress) {
    FullScreen& f = full_[static_cast<int>(Kind::Rewarded)];
    if (Text* t = f.countdown.get()) t->text = text;
    if (Image* bar = f.bar.get()) bar->fillAmount = progress;
}

void AdOverlay::SetBanner(bool visible, Color background) {
    if (Image* back = bannerBack_.get()) back->color = background;
    // The picture advances only when the banner goes from hidden to visible, so repeated calls
    // with visible set keep the current one. This test must therefore run before SetActive below.
    if (visible && banner_ && !banner_->activeSelf())
        if (Image* art = bannerArt_.get()) {
            const std::string& pic = NextPicture();
            art->sprite = Picture(pic);
        }
    if (GameObject* b = banner_.get()) b->SetActive(visible);
}

// Replaces the click handler on every call, even when visibility stays the same, so a caller must
// pass it again each time or the panel stops reacting to taps. The picture changes on the same
// rule as the banner's.
void AdOverlay::SetMrec(bool visible, std::function<void()> onClick) {
    onMrecClick_ = std::move(onClick);
    if (visible && mrec_ && !mrec_->activeSelf())
        if (Image* art = mrecArt_.get()) {
            const std::string& pic = NextPicture();
            art->sprite = Picture(pic);
        }
    if (GameObject* m = mrec_.get()) m->SetActive(visible);
}
