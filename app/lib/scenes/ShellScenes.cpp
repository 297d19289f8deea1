/*
 * Builds the object trees of the splash, the main menu, the drawing album and the drawing page in
 * code. Each builder first sees that the app managers exist, then makes a canvas, adds shapes,
 * labels and buttons to it, and hands Refs to the parts to a controller component such as
 * GlyphieMain or DrawingGame. No tap handler is attached here; the controllers get the buttons
 * through their fields. Creation order matters, since later siblings lie over earlier ones, and so
 * do some object names, by which parts are found again. The album and the drawing page share one
 * DrawingBook, made by whichever opens first.
 */
#include "app/lib/scenes/ShellScenes.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/App.h"
#include "app/lib/scenes/AppManagersBuilder.h"
#include "app/lib/scenes/ServicesViews.h"
#include "app/lib/scenes/ShellLook.h"
#include "app/lib/scenes/TracingBuilder.h"
#include "app/lib/scenes/UiFactory.h"
#include "content/ContentPack.h"
#include "content/GlobalState.h"
#include "content/LearningRecord.h"
#include "drawing/DrawingAlbum.h"
#include "drawing/DrawingBook.h"
#include "drawing/DrawingGame.h"
#include "drawing/PaintCanvas.h"
#include "drawing/TimeAds.h"
#include "drawing/TracingProgress.h"
#include "framework/Palette.h"
#include "framework/UIManager.h"
#include "lessons/AutoDownloadAllVideo.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "quiz/ButtonEffect.h"
#include "services/PopupLoadInter.h"
#include "shell/CaptureScene.h"
#include "shell/GlyphieMain.h"
#include "shell/LimitFps.h"
#include "shell/LoadingControl.h"
#include "shell/PopupParents.h"
#include "shell/TextAnim.h"
#include "shell/TracedLetters.h"

namespace {
using namespace Palette;
using namespace ShellLook;

GameObject* SceneCanvas() {
    GameObject* canvas = UiFactory::Layer("Canvas", nullptr);
    canvas->AddComponent<Canvas>();
    return canvas;
}

// Drawn by BuildSplash and listed in SplashPictures; both use this constant, so the picture read
// ahead is the one shown.
constexpr const char* kSplashIcon = "icons/icon_large.png";

// A full-screen gradient from `tint` at the top to a deeper shade at the bottom, with a few
// soft bubbles.
void Backdrop(GameObject* parent, Color tint) {
    // Position and size are left at zero because Stretch() fits the picture to its parent straight
    // afterwards.
    Image* bg = UiFactory::Picture("imgBackground", parent, {0, 0}, {0, 0}, tint,
                                   UiFactory::SpriteAt(kGradient));
    bg->rectTransform()->Stretch();
    // The backdrop and its bubbles let touches through. A view that must stop them brings an image
    // of its own for that, as objLoading does below.
    bg->raycastTarget = false;
    struct Bubble {
        Vector2 pos;
        float size;
        float alpha;
    };
    const Bubble bubbles[] = {{{-420, 820}, 260, 0.14f},  {{430, 610}, 180, 0.12f},
                              {{-470, -180}, 150, 0.10f}, {{470, -520}, 300, 0.12f},
                              {{-300, -860}, 220, 0.10f}, {{260, 900}, 120, 0.16f}};
    for (const Bubble& b : bubbles) {
        Image* img = UiFactory::Picture("imgBubble", parent, b.pos, {b.size, b.size},
                                        Alpha(kWhite, b.alpha), UiFactory::SpriteAt(kCircle));
        img->raycastTarget = false;
    }
}

Text* Label(const std::string& name, GameObject* parent, const std::string& text, float size,
            Color color, Vector2 pos, Vector2 box) {
    return UiFactory::Label(name, parent, text, size, color, pos, box);
}

// `pulse` goes to ButtonEffect::isScale. Only the first theme button of the main menu asks for it;
// the other callers leave it off.
void AddPressEffect(Button* button, bool pulse = false) {
    button->gameObject()->AddComponent<ButtonEffect>()->isScale = pulse;
}

// The drawing area's book, created on the first visit and kept for the run.
void EnsureDrawingBook(const App& app) {
    // An existing book is left untouched, so its pages and strokes are filled in once per run.
    // Both BuildAlbum and BuildGame call this, so either may be the first to open.
    if (DrawingBook::instance) return;
    const ContentPack& pack = app.content();
    auto* book = GameObject::Create("DrawingBook")->AddComponent<DrawingBook>();
    book->pages = pack.letters;
    book->strokes = app.strokes();
}

// "Glyphie" in bright letters of its own colour each.
void RainbowTitle(GameObject* parent, const std::string& word, Vector2 pos, float fontSize) {
    // Deep colours on a white plate, so that each letter reads against it.
    const Color colors[] = {kVividRed,  kVividOrange, kVividBlue, kVividGreen,
                            kVividCyan, kVividPurple, kVividPink};
    // Advance widths of DejaVu Sans Bold in em, for the letters of the app's name.
    auto width = [](char c) {
        // The widths decide where each letter is placed, so they must suit the font. For "Glyphie"
        // they add up to 4.27 em, which is 427 units at font size 100.
        switch (c) {
            case 'G':
                return 0.82f;
            case 'l':
            case 'i':
                return 0.34f;
            case 'y':
                return 0.65f;
            case 'p':
            case 'h':
                return 0.72f;
            case 'e':
                return 0.68f;
            default:
                // Letters without a width of their own are spaced by this middling value, so a
                // different word would need its letters added above to sit evenly.
                return 0.7f;
        }
    };
    float total = 0;
    for (char c : word) total += width(c) * fontSize;
    // x is the left edge of the next letter, starting half the word's width left of pos.x so that
    // the word is centred there: at size 100 "Glyphie" starts 213.5 to the left.
    float x = pos.x - total / 2;
    GameObject* title = UiFactory::Node("txtTitle", parent, {0, 0}, {0, 0});
    // With the title node stretched over its parent, `pos` means the same place for the title's
    // children as it does for the caller.
    title->rectTransform()->Stretch();
    Shadow(title, pos, {total + 110, fontSize * 1.3f});
    Shape("imgTitlePlate", title, pos, {total + 110, fontSize * 1.3f}, kWhite, kPill);
    for (size_t i = 0; i < word.size(); ++i) {
        // Labels are placed by their centre, hence x + w / 2 below. Their boxes are 1.6 times the
        // letter's width and so overlap; only w itself moves x on.
        const float w = width(word[i]) * fontSize;
        // A deeper copy a little lower gives the letters some body.
        Label("txtTitleShade", title, std::string(1, word[i]), fontSize, kShade,
              {x + w / 2 + 6, pos.y - 8}, {w * 1.6f, fontSize * 1.5f});
        // Colours go by position, not by letter. The seven colours match the seven letters of
        // "Glyphie"; a longer word would start again from the first.
        Label("txtTitle_" + std::to_string(i), title, std::string(1, word[i]), fontSize,
              colors[i % 7], {x + w / 2, pos.y}, {w * 1.6f, fontSize * 1.5f});
        x += w;
    }
}

// The parents' corner: a full-screen popup of the menu on cream, kept clear of the banner,
// laid out from the top: title and way back, the letters met, the quiz answers per letter,
// the letters traced, the week's play time, the reminders switch and the download of every
// letter. Texts are ink or muted on cream and white, or white on the deep fills.
constexpr int kParentsColumns = 9;

// The drawing area's stored tracing progress, as the corner reads it: a letter counts once
// both its capital and its small form are traced.
class StoredTracing : public TracedLetters {
  public:
    // Works from the store at the time of the call: the engine is looked up and a TracingProgress
    // made each time, so this object holds no pointer to either.
    bool IsTraced(const std::string& letter) const override {
        Engine* engine = Engine::Current();
        // Without a running engine nothing counts as traced. Nor does an empty name or one of
        // several bytes, which includes any letter outside ASCII in UTF-8.
        if (!engine || letter.size() != 1) return false;
        // The progress is asked by capital letter, so "a" and "A" give the same answer. The cast
        // to unsigned char is needed because toupper is undefined for negative char values.
        return TracingProgress(engine->store())
            .IsLetterTraced(static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0]))));
    }
};

// Returns the finished popup, hidden and with its fields set. The caller still has to add it to
// the UIManager's arrPopups, as BuildMain does.
PopupParents* BuildParents(GameObject* popupLayer, const ContentPack& pack,
                           std::shared_ptr<const TracedLetters> traced) {
    CanvasGroup* group = UiFactory::View("PopupParents", popupLayer);
    auto* corner = group->gameObject()->AddComponent<PopupParents>();
    corner->canvasGroup = Ref<CanvasGroup>(group);
    group->alpha = 0;  // hidden from the first picture on
    // Alpha 0 hides the popup but does not stop it from catching touches; with these left on, the
    // unseen sheet would block the menu under it.
    group->blocksRaycasts = group->interactable = false;
    // The corner shares ownership of the tracing source, so the caller need not keep it alive.
    corner->traced = std::move(traced);
    Image* bg = group->gameObject()->AddComponent<Image>();
    bg->color = kCream;  // takes the touches meant for the menu beneath
    // The contents hang from this fitted layer while the cream background stays on the popup's
    // root, so the contents can move clear of the banner and the cream still covers the whole
    // screen.
    GameObject* fit = UiFactory::InsetLayer("parentsFit", group->gameObject(), 130, 1865);

    Button* back = FancyButton("btnParentsBack", fit, {-440, 840}, {130, 130}, kIndigo, kCircle,
                               "\xE2\x86\x90", Type::kIcon);  // "←"
    AddPressEffect(back);
    corner->btnBack = Ref<Button>(back);
    Label("txtParentsTitle", fit, "Parents' corner", Type::kTitle, kInk, {60, 840}, {820, 120});

    // This list sets the index for the corner: metTiles[i], metNames[i], quizRight[i] and
    // quizWrong[i] all belong to letters[i]. It must be complete before the loops below, which
    // take the count and the names from it.
    for (const LetterData& l : pack.letters) corner->letters.push_back({l.letter, l.videoIndex});
    const int count = static_cast<int>(corner->letters.size());
    // A grid of one tile per letter, nine to a row, the last row centred.
    auto tilePos = [count](int i, float top, float stepX, float stepY) {
        // With 26 letters, index 25 falls in row 2, column 7. That row holds 8 tiles, so in the
        // first grid x = (7 - 3.5) * 106 = 371 and y = 660 - 2 * 104 = 452.
        const int row = i / kParentsColumns, col = i % kParentsColumns;
        const int inRow = std::min(kParentsColumns, count - row * kParentsColumns);
        // The division is by 2.f because a row with an even number of tiles has its middle between
        // two of them; whole-number division would push 8 tiles half a step to the right.
        return Vector2{(col - (inRow - 1) / 2.f) * stepX, top - row * stepY};
    };
    auto heading = [fit](const std::string& name, float y) {
        return Ref<Text>(Label(name, fit, "", Type::kBody, kInk, {0, y}, {1020, 70}));
    };

    // The sections stand at fixed heights, which leaves each grid room for three rows, or 27
    // letters. A fourth row here would be centred at 660 - 3 * 104 = 348, on top of the quiz
    // heading at 370.
    corner->txtMet = heading("txtParentsMet", 740);
    for (int i = 0; i < count; ++i) {
        const std::string& name = corner->letters[static_cast<size_t>(i)].name;
        const Vector2 pos = tilePos(i, 660, 106, 104);
        corner->metTiles.push_back(
            Ref<Image>(Shape("imgMet_" + name, fit, pos, {96, 96}, kWhite, kCard)));
        corner->metNames.push_back(
            Ref<Text>(Label("txtMet_" + name, fit, name, Type::kBody, kMuted, pos, {96, 96})));
    }

    // Each letter's tile: the letter, its right answers and its wrong ones.
    corner->txtQuiz = heading("txtParentsQuiz", 370);
    for (int i = 0; i < count; ++i) {
        const std::string& name = corner->letters[static_cast<size_t>(i)].name;
        const Vector2 pos = tilePos(i, 265, 112, 154);
        Shape("imgQuiz_" + name, fit, pos, {104, 146}, kWhite, kCard);
        // The letter, the right answers and the wrong ones are stacked inside a tile 146 high, at
        // 42, -4 and -44 from its centre. Only the two answer texts are kept by the corner; the
        // letter is final.
        Label("txtQuizLetter_" + name, fit, name, Type::kSmall, kInk, pos + Vector2{0, 42},
              {104, 56});
        corner->quizRight.push_back(Ref<Text>(Label("txtQuizRight_" + name, fit, "", Type::kTag,
                                                    kTealDark, pos + Vector2{0, -4}, {104, 44})));
        corner->quizWrong.push_back(Ref<Text>(Label("txtQuizWrong_" + name, fit, "", Type::kTag,
                                                    kRedDark, pos + Vector2{0, -44}, {104, 44})));
    }

    corner->txtTraced = heading("txtParentsTraced", -150);
    corner->txtTracedList = Ref<Text>(
        Label("txtParentsTracedList", fit, "", Type::kSmall, kMuted, {0, -200}, {1000, 60}));

    // A bar per day of the week, grown up from the days' baseline.
    corner->txtTime = heading("txtParentsTime", -265);
    constexpr float kBaseline = -405;
    for (int d = 0; d < LearningRecord::kDaysKept; ++d) {
        // Days are spread evenly about the centre, 130 apart. If seven are kept, x runs from -390
        // to 390.
        const float x = (d - (LearningRecord::kDaysKept - 1) / 2.f) * 130.f;
        // The track is placed by its centre, so it is raised by half its height to stand on the
        // baseline, where the day's bar starts too.
        Shape("imgDayTrack", fit, {x, kBaseline + PopupParents::kDayBarHeight / 2},
              {64, PopupParents::kDayBarHeight}, kLilacDark, kBar);
        Image* bar =
            Shape("imgDay_" + std::to_string(d), fit, {x, kBaseline}, {64, 0}, kPurple, kBar);
        // With the pivot on the bottom edge, giving the bar a height makes it grow upwards from
        // the baseline. With the pivot in the middle it would spread below the baseline as well.
        // At height 0 the change of pivot moves nothing.
        bar->rectTransform()->SetPivot({0.5f, 0});
        corner->dayBars.push_back(Ref<Image>(bar));
        corner->dayNames.push_back(Ref<Text>(Label("txtDay_" + std::to_string(d), fit, "",
                                                   Type::kTag, kMuted, {x, -430}, {130, 44})));
    }

    Label("txtParentsReminders", fit, "Reminders", Type::kText, kInk, {-180, -525}, {500, 100});
    Button* reminders = FancyButton("btnParentsReminders", fit, {250, -525}, {240, 104}, kWhite,
                                    kPill, "", Type::kButton);
    // The button's coloured body is looked up by the name FancyButton gives it. The result is used
    // unchecked, so the two names must stay the same.
    corner->imgReminders =
        Ref<Image>(reminders->gameObject()->Find("imgBody")->GetComponent<Image>());
    // The state text is a label of the corner's own, as the button was made with an empty caption.
    // Being a child of the button, it follows the button's press effect.
    corner->txtReminders = Ref<Text>(Label("txtParentsRemindersState", reminders->gameObject(), "",
                                           Type::kButton, kInk, {0, 0}, {240, 104}));
    AddPressEffect(reminders);
    corner->btnReminders = Ref<Button>(reminders);

    Button* download = FancyButton("btnParentsDownload", fit, {0, -645}, {860, 110}, kPurpleDark,
                                   kPill, "Download all letters now", Type::kBody);
    AddPressEffect(download);
    corner->btnDownload = Ref<Button>(download);
    // FancyButton names its caption "txt" plus the button's name, hence "txtbtnParentsDownload".
    // Renaming the button means changing this string too.
    corner->txtDownloadCaption =
        Ref<Text>(download->gameObject()->Find("txtbtnParentsDownload")->GetComponent<Text>());
    Shape("imgDownloadTrack", fit, {0, -740}, {860, 40}, kLilacDark, kBar);
    Image* fill = Shape("imgDownloadBar", fit, {0, -740}, {860, 40}, kPurple, kBar);
    // The bar has the full size of its track from the start; progress is shown by raising
    // fillAmount from 0 to 1, not by resizing it.
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    corner->imgDownloadBar = Ref<Image>(fill);
    corner->txtDownload =
        Ref<Text>(Label("txtParentsDownload", fit, "", Type::kSmall, kInk, {0, -800}, {1040, 64}));
    return corner;
}

// The selection of the global state starts afresh on every visit of the menu.
void FreshSelection(GlobalState* global) {
    // Resets the live state in place; `global` must not be null. The mode set last is the letters
    // one, so the Story scene uses its letter layout unless the mode is changed to words after the
    // menu is built. The list in videoDatasList is kept.
    global->videoData = nullptr;
    global->indexMode = 0;
    global->videoCount = 0;
    global->countTimeModeStory = 0;
    global->countTimeModeDraw = 0;
    global->gameMode = GameMode::abc_tova;
}
}  // namespace

// Must match what BuildSplash draws: the gradient and circle come from Backdrop, the round shadow
// and the icon from the middle of the screen, the bar from the loading track. A picture added to
// the splash belongs in this list as well.
std::vector<std::string> ShellScenes::SplashPictures() {
    return {kGradient, kCircle, kShadowRound, kSplashIcon, kBar};
}

void ShellScenes::BuildSplash(App& app) {
    // Each builder in this class starts with this check, so any of them can be the first to run,
    // and managers that are already there are not built twice.
    if (!AppManagersBuilder::Present()) AppManagersBuilder::Build(app);
    const ContentPack& pack = app.content();
    GameObject* canvas = SceneCanvas();
    Backdrop(canvas, kViolet);

    Shadow(canvas, {0, 360}, {440, 440}, true);
    Shape("imgIcon", canvas, {0, 360}, {440, 440}, kWhite, kSplashIcon);
    Label("txtAppName", canvas, app.settings().GetString("displayName", "Glyphie ABC"),
          Type::kDisplay, kWhite, {0, 0}, {1000, 170});
    Label("txtTagline", canvas, "Letters \xE2\x80\xA2 Sounds \xE2\x80\xA2 Colours", Type::kText,
          Alpha(kWhite, 0.9f), {0, -110}, {1000, 90});

    Shape("imgBarTrack", canvas, {0, -560}, {820, 72}, Alpha(kWhite, 0.3f), kBar);
    // Despite its name, this is a plain filled image lying exactly over its track. The real Slider
    // is on hiddenSlider below, and LoadingControl gets both.
    Image* bar = Shape("slider", canvas, {0, -560}, {820, 72}, kLemon, kBar);
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0;
    Text* loading =
        Label("tmpLoading", canvas, "Loading", Type::kLead, kWhite, {0, -670}, {800, 100});
    auto* anim = loading->gameObject()->AddComponent<TextAnim>();
    anim->_contents = pack.textAnim._contents;
    anim->_timeInterval = pack.textAnim._timeInterval;
    // This node has no image, so the slider on it is not seen, and with interactable off it cannot
    // be dragged.
    auto* hidden =
        UiFactory::Node("hiddenSlider", canvas, {0, -560}, {820, 72})->AddComponent<Slider>();
    hidden->interactable = false;

    // The parts are assigned after AddComponent returns, so anything LoadingControl does while it
    // is being added finds these fields still empty.
    auto* control = GameObject::Create("LoadingControl")->AddComponent<LoadingControl>();
    control->slider = Ref<Image>(bar);
    control->hiddenSlider = Ref<Slider>(hidden);
    control->tmpLoading = Ref<Text>(loading);
}

void ShellScenes::BuildMain(App& app) {
    if (!AppManagersBuilder::Present()) AppManagersBuilder::Build(app);
    const ContentPack& pack = app.content();
    // The selection is cleared before any part of the menu is built, so GlyphieMain is not created
    // over the choices of the last visit.
    FreshSelection(AppManagersBuilder::LiveGlobalState(app));

    GameObject* canvas = SceneCanvas();
    // Three layers go on the canvas in turn: the menu, the loading view and the popups. Each lies
    // over the ones before, so the loading view covers the menu and the popups cover both.
    GameObject* menu = UiFactory::Layer("MenuLayer", canvas);
    Backdrop(menu, kSky);
    RainbowTitle(menu, "Glyphie", {0, 760}, Type::kGiant);
    Label("txtSubtitle", menu, "Let's play with letters!", Type::kText, kWhite, {0, 600},
          {1000, 90});

    // Three letter cards as a welcome.
    for (int i = 0; i < 3 && i < static_cast<int>(pack.glyphies.size()); ++i) {
        // The cards stand at x = -300, 0 and 300, the middle one 20 higher. A pack with fewer than
        // three pictures simply gives fewer cards.
        const Vector2 pos{-300.f + 300.f * i, i == 1 ? 400.f : 380.f};
        Shadow(menu, pos, {230, 230});
        Shape("imgCard_" + std::to_string(i), menu, pos, {230, 230}, kWhite, kCard);
        auto* pic = UiFactory::Picture("imgLetter_" + std::to_string(i), menu, pos, {196, 196},
                                       kWhite, pack.glyphies[static_cast<size_t>(i)]);
        pic->raycastTarget = false;
    }

    auto* main = GameObject::Create("GlyphieMain", menu)->AddComponent<GlyphieMain>();
    main->Glyphies = pack.glyphies;
    main->packageId = app.settings().GetString("packageId");
    main->publisherPageUrl = app.settings().GetString("publisherPageUrl");

    struct Entry {
        // Also the key to the button's caption, which is found below as "txt" plus this name.
        const char* name;
        const char* caption;
        Color color;
        float y;
    };
    // The order is fixed: the index also picks the badge, decides which button pulses, and is used
    // after the loop to fill btnFirstTheme, btnSecondTheme and btnDrawing and to put the lock on
    // the third.
    const Entry entries[] = {{"btnFirstTheme", "ABC Letters", kTangerine, 120},
                             {"btnSecondTheme", "Words", kVividGreen, -140},
                             {"btnDrawing", "Draw & Colour", kVividPurple, -400}};
    Button* buttons[3] = {};
    for (int i = 0; i < 3; ++i) {
        const Entry& e = entries[i];
        Button* b = FancyButton(e.name, menu, {0, e.y}, {860, 220}, e.color, kPill, e.caption,
                                Type::kHeading);
        // Moves the caption 75 to the right, away from the badge, which takes up x from -400 to
        // -244 on the button.
        b->gameObject()
            ->Find(std::string("txt") + e.name)
            ->rectTransform()
            ->SetAnchoredPosition({75, 0});
        // A letter badge on the left end of the button.
        GameObject* go = b->gameObject();
        Shape("imgBadge", go, {-322, 0}, {156, 156}, kWhite, kCircle);
        const char* badge[] = {"A", "Aa", "\xE2\x9C\x8E"};  // "✎" for drawing
        // "Aa" has two letters to fit in the same circle, so it gets a different type size from
        // the single signs. The badge's sign takes the button's own colour to show on the white.
        Label("txtBadge", go, badge[i], i == 1 ? Type::kLead : Type::kIcon, e.color, {-322, 4},
              {156, 156});
        AddPressEffect(b, i == 0);
        buttons[i] = b;
    }
    // The lock of the very first visit lies over the drawing button and takes its touches.
    GameObject* block = UiFactory::Node("objBlock", buttons[2]->gameObject(), {0, 0}, {860, 220});
    Image* veil = Shape("imgVeil", block, {0, 0}, {860, 220}, kVeil, kPill);
    // Shape makes pictures that let touches through, so the veil has to be told to catch them;
    // otherwise a tap on the lock would press the drawing button below.
    veil->raycastTarget = true;
    // The lock takes the badge's place.
    Shape("imgLockBadge", block, {-322, 0}, {156, 156}, kWhite, kCircle);
    Shape("imgLock", block, {-322, 4}, {80, 100}, kPlum, kLock);
    main->btnFirstTheme = Ref<Button>(buttons[0]);
    main->btnSecondTheme = Ref<Button>(buttons[1]);
    main->btnDrawing = Ref<Button>(buttons[2]);
    // The block is left switched on here, so the drawing button starts out locked, and GlyphieMain
    // has the Ref to change that.
    main->objBlock = Ref<GameObject>(block);

    // "Rate us" and "More" rise (and shrink) above the banner, under the drawing button.
    GameObject* corner = UiFactory::InsetLayer("cornerFit", menu, 960 - 855, 960 - 585, 960 - 525);
    // The layer's three figures are heights above the bottom edge, which lies 960 below the
    // centre. -855 is the lower edge of the captions (-820 - 35), -585 the top of the round
    // buttons (-680 + 95), and -525 lies 15 under the drawing button (-400 - 110). Moving any of
    // these means changing the figures too.
    Button* rate = FancyButton("btnRate", corner, {-170, -680}, {190, 190}, kVividYellow, kCircle);
    Shape("imgStar", rate->gameObject(), {0, 4}, {110, 110}, kWhite, kStar);
    Label("txtRate", corner, "Rate us", Type::kSmall, kWhite, {-170, -820}, {300, 70});
    Button* more = FancyButton("btnMore", corner, {170, -680}, {190, 190}, kBubblegum, kCircle,
                               "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2", Type::kButton);
    Label("txtMore", corner, "More", Type::kSmall, kWhite, {170, -820}, {300, 70});
    AddPressEffect(rate);
    AddPressEffect(more);
    main->btnRate = Ref<Button>(rate);
    main->btnMore = Ref<Button>(more);

    // The parents' corner's way in: small, in the top corner, worded for grown-ups.
    Button* parents = FancyButton("btnParents", menu, {405, 900}, {230, 84}, kPlum, kPill,
                                  "Parents", Type::kSmall);
    AddPressEffect(parents);
    main->btnParents = Ref<Button>(parents);

    // The loading view: a big random letter while the next scene opens.
    GameObject* loadingView = UiFactory::Layer("objLoading", canvas);
    Backdrop(loadingView, kApricot);
    Image* loadingHit = loadingView->AddComponent<Image>();
    loadingHit->color = kClear;  // takes the touches meant for the menu beneath
    Shadow(loadingView, {0, 160}, {640, 640});
    Shape("imgLoadingCard", loadingView, {0, 160}, {640, 640}, kWhite, kCard);
    // Shows the pack's first letter until another is set through LoadingGlyphieImage; an empty
    // pack gives a picture without a sprite.
    auto* glyph = UiFactory::Picture("LoadingGlyphieImage", loadingView, {0, 160}, {560, 560},
                                     kWhite, pack.glyphies.empty() ? nullptr : pack.glyphies[0]);
    glyph->raycastTarget = false;
    Text* loadingText =
        Label("txtLoading", loadingView, "Loading", Type::kIcon, kInk, {0, -380}, {900, 130});
    auto* anim = loadingText->gameObject()->AddComponent<TextAnim>();
    anim->_contents = pack.textAnim._contents;
    anim->_timeInterval = pack.textAnim._timeInterval;
    // Switched off only when all its parts are in place; GlyphieMain holds the Ref to bring it up.
    loadingView->SetActive(false);
    main->LoadingGlyphieImage = Ref<Image>(glyph);
    main->objLoading = Ref<GameObject>(loadingView);

    // Popups over the menu: the loading-ad popup and the services' panels.
    GameObject* popupLayer = UiFactory::Layer("PopupLayer", canvas);
    CanvasGroup* popupGroup = UiFactory::View("PopupLoadInter", popupLayer);
    auto* popup = popupGroup->gameObject()->AddComponent<PopupLoadInter>();
    popup->canvasGroup = Ref<CanvasGroup>(popupGroup);
    popupGroup->alpha = 0;  // hidden from the first picture on
    // As with the parents' corner, the unseen popup must also let touches through to the menu.
    popupGroup->blocksRaycasts = popupGroup->interactable = false;
    GameObject* content = UiFactory::Node("content", popupGroup->gameObject(), {0, 0}, {700, 300});
    Shape("imgBoard", content, {0, 0}, {700, 300}, kWhite, kPanel);
    Label("txtPopupLoading", content, "Loading...", Type::kButton, kInk, {0, 0}, {640, 200});
    popup->content = Ref<GameObject>(content);
    // Popups are placed twice: on popupLayer, where the order of building decides what lies on
    // top, and in this manager's list. ServicesViews is given both, so it can do the same for its
    // panels.
    auto* ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
    ui->arrPopups.push_back(Ref<PopupBase>(popup));
    ServicesViews::AddToMain(app, popupLayer, ui);
    // The corner lies over the no-network panel: its records are on the device, and its
    // download says itself when it cannot reach the server.
    PopupParents* parentsCorner =
        BuildParents(popupLayer, pack, std::make_shared<const StoredTracing>());
    ui->arrPopups.push_back(Ref<PopupBase>(parentsCorner));

    GameObject* helpers = GameObject::Create("MainHelpers");
    helpers->AddComponent<LimitFps>();
    helpers->AddComponent<AutoDownloadAllVideo>();
    helpers->AddComponent<CaptureScene>();
}

void ShellScenes::BuildAlbum(App& app) {
    if (!AppManagersBuilder::Present()) AppManagersBuilder::Build(app);
    const ContentPack& pack = app.content();
    // The book is made before the DrawingAlbum component is added, so it is there from the album's
    // first moment.
    EnsureDrawingBook(app);

    GameObject* canvas = SceneCanvas();
    Backdrop(canvas, kFlamingo);
    auto* album = GameObject::Create("DrawingAlbum", canvas)->AddComponent<DrawingAlbum>();

    Button* back = FancyButton("btnBack", canvas, {-430, 810}, {150, 150}, kVividOrange, kCircle,
                               "\xE2\x86\x90", Type::kIcon);  // "←"
    AddPressEffect(back);
    album->btnBack = Ref<Button>(back);
    Label("txtTitle", canvas, "Colouring Book", Type::kTitle, kInk, {70, 810}, {800, 150});
    Label("txtHint", canvas, "Pick a letter to colour!", Type::kBody, kInk, {0, 680}, {1000, 80});

    constexpr int kColumns = 5;
    constexpr float kStepX = 205, kStepY = 235, kTop = 520, kTile = 190;
    const int count = static_cast<int>(pack.letters.size());
    for (int i = 0; i < count; ++i) {
        const LetterData& letter = pack.letters[static_cast<size_t>(i)];
        const int row = i / kColumns, col = i % kColumns;
        // A short last row sits in the middle.
        const int inRow = std::min(kColumns, count - row * kColumns);
        // With 26 letters the last row holds one tile: index 25 gives row 5, column 0 and inRow 1,
        // so x = 0 and y = 520 - 5 * 235 = -655. A full row runs from x = -410 to 410.
        const Vector2 pos{(col - (inRow - 1) / 2.f) * kStepX, kTop - row * kStepY};
        Button* tile = FancyButton("PageItem_" + std::to_string(i), canvas, pos, {kTile, kTile},
                                   letter.color, kCard);
        // The album draws a small copy of the page that keeps its outlines.
        auto* page = UiFactory::Node("imgPage", tile->gameObject(), {0, 0}, {156, 156})
                         ->AddComponent<RawImage>();
        // The picture covers most of the tile, so it must let touches through to the tile's
        // button.
        page->raycastTarget = false;
        // pageThumbnails, pageButtons and paintedMarks each get one entry per turn of the loop, so
        // an index into any of them is also the index of the letter in the pack.
        album->pageThumbnails.push_back(Ref<RawImage>(page));
        GameObject* mark = UiFactory::Node("imgPainted", tile->gameObject(), {72, 72}, {64, 64});
        mark->SetActive(false);  // the album shows it for pages painted in this run
        auto* markBg = mark->AddComponent<Image>();
        markBg->sprite = UiFactory::SpriteAt(kCircle);
        markBg->color = kVividYellow;
        markBg->raycastTarget = false;
        Shape("imgStar", mark, {0, 2}, {42, 42}, kWhite, kStar);
        AddPressEffect(tile);
        album->pageButtons.push_back(Ref<Button>(tile));
        album->paintedMarks.push_back(Ref<GameObject>(mark));
    }
}

void ShellScenes::BuildGame(App& app) {
    if (!AppManagersBuilder::Present()) AppManagersBuilder::Build(app);
    EnsureDrawingBook(app);

    GameObject* canvas = SceneCanvas();
    Backdrop(canvas, kVividSky);
    auto* game = GameObject::Create("DrawingGame", canvas)->AddComponent<DrawingGame>();
    GameObject::Create("TimeAds")->AddComponent<TimeAds>();

    Button* album = FancyButton("btnAlbum", canvas, {-430, 820}, {150, 150}, kVividOrange, kCircle,
                                "\xE2\x86\x90", Type::kIcon);  // "←"
    AddPressEffect(album);
    game->btnAlbum = Ref<Button>(album);
    // The page's name leaves room at its right for the way into tracing.
    Shadow(canvas, {-20, 820}, {630, 130});
    // The pill is 30 wider and higher than the white one laid over it, which leaves a coloured rim
    // of 15 all round. The red is a starting colour; DrawingGame has the Ref to tint it.
    Image* pill = Shape("imgLetter", canvas, {-20, 820}, {630, 130}, kVividRed, kPill);
    game->imgLetter = Ref<Image>(pill);
    // The letter's own colour rims a white pill: dark words read on it whatever the colour.
    Shape("imgLetterInner", canvas, {-20, 820}, {600, 100}, kWhite, kPill);
    game->txtPage =
        Ref<Text>(Label("txtPage", canvas, "", Type::kButton, kInk, {-20, 820}, {580, 120}));

    // The page: a white card with the canvas on it.
    Shadow(canvas, {0, 190}, {1000, 1000});
    Shape("imgPaper", canvas, {0, 190}, {1000, 1000}, kWhite, kCard);
    GameObject* paint = UiFactory::Node("PaintCanvas", canvas, {0, 190}, {880, 880});
    auto* raw = paint->AddComponent<RawImage>();
    // The painter sits on the same object as the RawImage it is given, so the two share one area:
    // 880 square on a card of 1000, leaving a white margin of 60.
    auto* canvasPainter = paint->AddComponent<PaintCanvas>();
    canvasPainter->rawImage = Ref<RawImage>(raw);
    game->canvas = Ref<PaintCanvas>(canvasPainter);

    struct Tool {
        const char* name;
        const char* glyph;
        Color color;
        // Points at the DrawingGame field that is to receive the button, so the loop can fill five
        // separately named fields. The game object must therefore exist before this table is
        // written.
        Ref<Button>* slot;
    };
    const Tool tools[] = {{"btnPrev", "\xE2\x97\x80", kVividCyan, &game->btnPrev},     // "◀"
                          {"btnUndo", "\xE2\x86\xB6", kVividOrange, &game->btnUndo},   // "↶"
                          {"btnDelete", "\xE2\x9C\x96", kVividRed, &game->btnDelete},  // "✖"
                          {"btnRedo", "\xE2\x86\xB7", kVividOrange, &game->btnRedo},   // "↷"
                          {"btnNext", "\xE2\x96\xB6", kVividCyan, &game->btnNext}};    // "▶"
    for (int i = 0; i < 5; ++i) {
        const Tool& t = tools[i];
        Button* b = FancyButton(t.name, canvas, {-424.f + 212.f * i, -440}, {164, 164}, t.color,
                                kCircle, t.glyph, Type::kTitle);
        b->gameObject()->AddComponent<CanvasGroup>();  // dims the tool while it cannot act
        AddPressEffect(b);
        *t.slot = Ref<Button>(b);
    }

    const Color paints[] = {kPaintRed,   kPaintOrange, kPaintYellow,
                            kPaintGreen, kPaintBlue,   kPaintPurple};
    for (int i = 0; i < 6; ++i) {
        const Vector2 pos{-425.f + 170.f * i, -670};
        // A clear square of 160 serves as the button's touch area, larger than the visible disc of
        // 128, so small fingers need not hit the paint exactly.
        Image* hit =
            UiFactory::Picture("btnColor_" + std::to_string(i), canvas, pos, {160, 160}, kClear);
        GameObject* go = hit->gameObject();
        // The ring is made before the shadow and the disc and so lies under them; only its outer
        // 18 units, (164 - 128) / 2, show as a rim around the paint.
        GameObject* ring =
            Shape("imgSelected", go, {0, 0}, {164, 164}, kWhite, kCircle)->gameObject();
        Shadow(go, {0, 0}, {128, 128}, true);
        Shape("imgColor", go, {0, 0}, {128, 128}, paints[i], kCircle);
        Button* b = go->AddComponent<Button>();
        AddPressEffect(b);
        // These three lists grow together, so one index stands for a button, its ring and its
        // colour.
        game->colorButtons.push_back(Ref<Button>(b));
        game->colorMarks.push_back(Ref<GameObject>(ring));
        game->colors.push_back(paints[i]);
    }
    Label("txtHint", canvas, "Pick a colour and paint!", Type::kBody, Alpha(kWhite, 0.92f),
          {0, -830}, {1000, 80});
    // Runs before the delete popup is built, so the popup's dimming lies over the tracing button
    // as well.
    TracingBuilder::BuildButton(canvas, game);

    // The delete confirmation, over the page.
    CanvasGroup* popup = UiFactory::View("PopupDelete", canvas);
    Image* dim = popup->gameObject()->AddComponent<Image>();
    dim->color = kDim;
    // Everything in the popup except the dimming hangs from this node, so moving or scaling the
    // board carries its texts and buttons along while the dimming stays still.
    GameObject* board = UiFactory::Node("boardDelete", popup->gameObject(), {0, 100}, {840, 620});
    Shadow(board, {0, 0}, {840, 620});
    Shape("imgBoard", board, {0, 0}, {840, 620}, kWhite, kPanel);
    Label("txtDeleteTitle", board, "Start again?", Type::kTitle, kInk, {0, 170}, {760, 120});
    Label("txtDeleteText", board, "Your colours on this page will go away.", Type::kSmall, kMuted,
          {0, 60}, {760, 100});
    Button* yes = FancyButton("btnDeleteYes", board, {-190, -150}, {320, 150}, kVividRed, kPill,
                              "Yes", Type::kHeading);
    Button* no = FancyButton("btnDeleteNo", board, {190, -150}, {320, 150}, kVividGreen, kPill,
                             "No", Type::kHeading);
    AddPressEffect(yes);
    AddPressEffect(no);
    game->popupDelete = Ref<CanvasGroup>(popup);
    game->boardDelete = Ref<GameObject>(board);
    game->btnDeleteYes = Ref<Button>(yes);
    game->btnDeleteNo = Ref<Button>(no);
    // Comes last, when DrawingGame has all the parts set above, and so that what it adds to the
    // canvas lies over the page, the tools and the delete popup.
    TracingBuilder::Build(canvas, game);
}
