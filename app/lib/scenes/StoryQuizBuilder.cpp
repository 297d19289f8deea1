/*
 * Builds the quiz's whole interface in code: three screens, a video gallery and three more popups,
 * with their pictures, texts and buttons. One short-lived QuizLayout walks through them in a fixed
 * order; each build method makes a hidden view, registers it with the UI manager and hands the
 * finished parts to the view's own component, which runs them later. The video manager is looked
 * up first because the result, settings and gallery views are wired to it. Positions are offsets
 * from the screen's centre, and siblings made later lie over earlier ones, so the order of calls
 * matters as much as the numbers.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "app/lib/App.h"
#include "app/lib/scenes/StoryContext.h"
#include "app/lib/scenes/UiFactory.h"
#include "content/ContentPack.h"
#include "framework/Master.h"
#include "framework/Palette.h"
#include "framework/RecycledList.h"
#include "framework/UIManager.h"
#include "lessons/PopupFailed.h"
#include "lessons/VideoManager.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texture.h"
#include "platform/video/VideoPlayer.h"
#include "quiz/ButtonEffect.h"
#include "quiz/LeaderboardUIItem.h"
#include "quiz/PopupGallery.h"
#include "quiz/PopupLeaderboard.h"
#include "quiz/PopupSetting.h"
#include "quiz/ScreenHome.h"
#include "quiz/ScreenInGame.h"
#include "quiz/ScreenResult.h"
#include "quiz/SelectionButton.h"
#include "quiz/TestShowPopupLevel.h"
#include "quiz/ToggleController.h"
#include "quiz/VideoTextureView.h"

namespace {
using namespace Palette;

// Leaderboard rows and how many show at a time.
constexpr float kRow = 170;
// Used both for the height of the list's window (6 * 170 = 1020) and for the anchor that the rows
// scroll to, so the two stay in step when it changes.
constexpr int kVisible = 6;
// Half the reference height: centre offsets become heights from the screen's bottom.
constexpr float kHalf = 960;
// The tallest inset a screen under the popups keeps clear of (the banner); popups that show
// the rectangle ad keep clear of it themselves.
constexpr float kBannerInset = 400;

// A tinted picture of the quiz's shapes (assets/ui/quiz).
Image* ShapeIn(const std::string& uiDir, const std::string& name, GameObject* parent, Vector2 pos,
               Vector2 size, Color color, const std::string& file) {
    // The folder and file name are simply joined, so uiDir has to end with a slash, as the
    // constructor sees to.
    return UiFactory::Picture(name, parent, pos, size, color, UiFactory::SpriteAt(uiDir + file));
}

// Builds the quiz's views; one instance per Build call.
class QuizLayout {
  public:
    // Holds the context and the content pack by reference, so both have to outlive the builder.
    // The folder is a string of its own, which lets the leaderboard's row maker take a copy away
    // with it.
    explicit QuizLayout(StoryContext& ctx)
        : ctx_(ctx), pack_(ctx.app->content()), uiDir_(ctx.app->contentDir() + "/ui/quiz/") {}

    void Build();

  private:
    Image* Shape(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                 Color color, const std::string& file) const {
        return ShapeIn(uiDir_, name, parent, pos, size, color, file);
    }
    // A full-screen view whose canvas group starts hidden.
    CanvasGroup* HiddenView(const std::string& name, GameObject* parent) const {
        // The three settings belong together: with alpha alone at 0 the view would be invisible
        // but could still take taps meant for what lies under it. The object itself stays active,
        // so showing the view is a matter of its group, which the caller passes on through
        // Register.
        CanvasGroup* group = UiFactory::View(name, parent);
        group->alpha = 0;
        group->blocksRaycasts = false;
        group->interactable = false;
        return group;
    }
    // A candy button: a darker base with the face lifted above it, a caption on top.
    Button* Candy(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                  Color face, Color base, const std::string& caption, float fontSize,
                  const std::string& shape = "pill.png", bool pulse = false) const {
        Image* root = Shape(name, parent, pos, size, base, shape);
        GameObject* go = root->gameObject();
        // The base shows as a strip along the bottom, at most 14 units high. A button 150 high
        // gets 12 (8%), one 230 high would get 18.4 and is held to 14. The face is shorter by the
        // lift and raised by half of it, so its top edge meets the base's top edge and the whole
        // difference shows below.
        const float lift = std::min(14.f, size.y * 0.08f);
        Shape("face", go, {0, lift / 2}, {size.x, size.y - lift}, face, shape);
        if (!caption.empty()) {
            Text* t = UiFactory::Label("txt" + name, go, caption, fontSize, kWhite, {0, lift / 2},
                                       {size.x - 20, size.y - lift});
            t->alignment = TextAlign::Center;
        }
        go->AddComponent<ButtonEffect>()->isScale = pulse;
        return go->AddComponent<Button>();
    }
    Text* Title(const std::string& name, GameObject* parent, const std::string& text, float size,
                Vector2 pos, Vector2 box, Color color = kWhite, bool shadow = true) const {
        // The shadow is made first so that it lies under the text, 8 units lower. It is a separate
        // label and is not returned, so changing the returned text later would leave the old words
        // in the shadow. The texts handed to the game's components are therefore made without
        // Title.
        if (shadow)
            UiFactory::Label(name + "Shadow", parent, text, size, kShade, pos + Vector2{0, -8},
                             box);
        return UiFactory::Label(name, parent, text, size, color, pos, box);
    }
    // A board with a coloured ribbon across its top edge.
    GameObject* Board(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                      const std::string& shape, const std::string& heading, Color ribbon,
                      Color ribbonDark) const {
        Image* board = Shape(name, parent, pos, size, kWhite, shape);
        GameObject* go = board->gameObject();
        // The ribbon straddles the board's top edge. On a board 1120 high the edge is at 560 and
        // the ribbon spans 489 to 627, so it sticks out 67 units. Its base has the same top but
        // reaches 12 units lower, which gives the dark lower rim. Whoever places a board in an
        // inset layer has to count those 67 units in.
        Shape("ribbonBase", go, {0, size.y / 2 - 8}, {660, 150}, ribbonDark, "pill.png");
        Shape("ribbon", go, {0, size.y / 2 - 2}, {660, 138}, ribbon, "pill.png");
        Title("txtHeading", go, heading, Type::kTitle, {0, size.y / 2 - 2}, {640, 130});
        return go;
    }
    // The base class of the component picks the overload and so the list it joins: screens go to
    // arrScreens, popups to arrPopups. The component gets its group before it is listed, so the
    // manager finds no entry without one.
    void Register(ScreenBase* screen, CanvasGroup* group) const {
        screen->cvGroup = Ref<CanvasGroup>(group);
        ctx_.ui->arrScreens.push_back(Ref<ScreenBase>(screen));
    }
    void Register(PopupBase* popup, CanvasGroup* group) const {
        popup->canvasGroup = Ref<CanvasGroup>(group);
        ctx_.ui->arrPopups.push_back(Ref<PopupBase>(popup));
    }

    void FindPlayer();
    void BuildHome(GameObject* layer);
    void BuildInGame(GameObject* layer);
    SelectionButton* BuildAnswer(GameObject* parent, int slot, Vector2 pos, float size);
    void BuildResult(GameObject* layer);
    void BuildLeaderboard();
    void BuildSetting();
    void BuildGallery(GameObject* layer, CanvasGroup* screens);
    void BuildFailed();
    ToggleController* Switch(GameObject* row, const std::string& buttonName, Button** button);

    StoryContext& ctx_;
    const ContentPack& pack_;
    const std::string uiDir_;
    Ref<VideoManager> video_;
};

// Prefers the shared instance and looks through the player layer only when there is none. The
// layer may be null, and with neither source video_ stays empty, so users of it have to allow for
// that.
void QuizLayout::FindPlayer() {
    VideoManager* found = VideoManager::instance.get();
    if (!found && ctx_.playerLayer)
        found = ctx_.playerLayer->GetComponentInChildren<VideoManager>(true);
    video_ = found ? Ref<VideoManager>(found) : Ref<VideoManager>();
}

void QuizLayout::Build() {
    // Has to come first: BuildResult, BuildGallery and BuildSetting take their copy of video_
    // while they run and would otherwise keep an empty one.
    FindPlayer();
    // The quiz screens share one group so that the gallery can set them aside over the player.
    CanvasGroup* screens = UiFactory::View("QuizScreens", ctx_.screenLayer);
    GameObject* layer = screens->gameObject();
    BuildHome(layer);
    BuildInGame(layer);
    BuildResult(layer);
    // Under the popup layer, so that the level list opens over it.
    BuildGallery(ctx_.screenLayer, screens);
    BuildLeaderboard();
    BuildSetting();
    BuildFailed();

    // The home screen is named by its type, not by a pointer, so it has to be the type that
    // BuildHome adds. By this point the screens and popups are all registered.
    GameObject::Create("Master")->AddComponent<Master>()->homeScreen =
        BareTypeName(typeid(ScreenHome));
    GameObject::Create("TestShowPopupLevel")->AddComponent<TestShowPopupLevel>();
}

void QuizLayout::BuildHome(GameObject* layer) {
    CanvasGroup* group = HiddenView("ScreenHome", layer);
    GameObject* root = group->gameObject();
    root->AddComponent<Image>()->color = kSky;
    auto* home = root->AddComponent<ScreenHome>();
    Register(home, group);

    // Soft bubbles in the sky.
    const struct {
        // Centre and diameter of each bubble, placed by hand. They are made right after the
        // background, so hills, titles, cards and buttons cover them where they meet.
        Vector2 pos;
        float size;
    } bubbles[] = {{{-420, 700}, 180}, {{380, 560}, 120}, {{-360, -620}, 140},
                   {{430, -300}, 200}, {{-470, 60}, 90},  {{300, -820}, 110}};
    for (size_t i = 0; i < std::size(bubbles); ++i)
        Shape("bubble_" + std::to_string(i), root, bubbles[i].pos,
              {bubbles[i].size, bubbles[i].size}, Alpha(kWhite, 0.22f), "circle.png");

    // Two green hills along the bottom.
    Shape("hillBack", root, {-330, -1020}, {1300, 520}, kHill, "circle.png");
    // Centred at -1060 with a height of 520, it reaches up to -800, so 160 units show above the
    // bottom edge at -960. The back hill reaches 40 units higher and, being made first, is covered
    // where the two overlap.
    Shape("hillFront", root, {420, -1060}, {1300, 520}, kHillDark, "circle.png");

    Title("txtTitle", root, "Letter Quiz", Type::kHero, {0, 660}, {1000, 200});
    Title("txtSubtitle", root, "Listen and tap the letter!", Type::kText, {0, 520}, {1000, 90});

    // Three letter cards to show what the game is about.
    const auto& videos = pack_.videoAsset->dataList;
    // Takes the first three videos that have a cover and an index of 0 or more. The pointers lead
    // into the pack's own list and are used only within this method. With fewer matches there are
    // simply fewer cards, filled in from the left.
    std::vector<const VideoData*> lessons;
    for (const VideoData& v : videos)
        if (v.index >= 0 && v.coverImage && lessons.size() < 3) lessons.push_back(&v);
    for (size_t i = 0; i < lessons.size(); ++i) {
        // Gives x = -270, 0 and 270, with the middle card 30 units higher. The cast comes before
        // the subtraction because i is unsigned: 0 - 1 would wrap round to a huge number instead
        // of giving -1.
        const float x = (static_cast<float>(i) - 1) * 270;
        const float y = i == 1 ? 310 : 280;
        GameObject* card =
            Shape("card_" + std::to_string(i), root, {x, y}, {230, 230}, kWhite, "card.png")
                ->gameObject();
        UiFactory::Picture("picture", card, {0, 0}, {190, 190}, kWhite, lessons[i]->coverImage);
    }

    home->btnPlay = Ref<Button>(Candy("btnPlay", root, {0, -10}, {680, 230}, kGreen, kGreenDark,
                                      "\u25B6  Play", Type::kBanner, "pill.png", true));
    home->btnLeaderboard = Ref<Button>(Candy("btnLeaderboard", root, {0, -300}, {660, 190}, kOrange,
                                             kOrangeDark, "\u2605 Leaderboard", Type::kButton));
    home->btnGallery = Ref<Button>(Candy("btnGallery", root, {0, -550}, {660, 190}, kPurple,
                                         kPurpleDark, "\u25B6 Videos", Type::kButton));
    home->btnSetting = Ref<Button>(Candy("btnSetting", root, {420, 830}, {160, 160}, kBlue,
                                         kBlueDark, "\u2699", Type::kSymbol, "circle.png"));
}

// Makes one answer: base, white face, picture, then the right and wrong marks over them. The slot
// serves only to name the object; which letter it shows is decided later, so the picture starts
// without a sprite.
SelectionButton* QuizLayout::BuildAnswer(GameObject* parent, int slot, Vector2 pos, float size) {
    const std::string name = "SelectionButton_" + std::to_string(slot);
    Image* root = Shape(name, parent, pos, {size, size}, kGreyDark, "card.png");
    GameObject* go = root->gameObject();
    Shape("face", go, {0, 7}, {size, size - 14}, kWhite, "card.png");
    Image* icon = UiFactory::Picture("icon", go, {0, 7}, {size - 70, size - 70}, kWhite);
    icon->preserveAspect = true;
    auto* answer = go->AddComponent<SelectionButton>();
    answer->icon = Ref<Image>(icon);

    // Makes the tint and corner badge for one outcome and returns both, switched off, as the group
    // of objects that SelectionButton shows for it. The tint is 28% opaque, so the letter stays
    // visible through it. The badge is centred 50 units in from the corner but is 130 wide, so it
    // sticks out 15 units past the edges.
    auto feedback = [&](const std::string& kind, Color color, const std::string& mark) {
        GameObject* tint =
            Shape(kind + "Tint", go, {0, 7}, {size, size - 14}, Alpha(color, 0.28f), "card.png")
                ->gameObject();
        GameObject* badge = Shape(kind + "Badge", go, {size / 2 - 50, size / 2 - 50}, {130, 130},
                                  color, "circle.png")
                                ->gameObject();
        UiFactory::Label("txtMark", badge, mark, Type::kIcon, kWhite);
        tint->SetActive(false);
        badge->SetActive(false);
        return std::vector<Ref<GameObject>>{Ref<GameObject>(tint), Ref<GameObject>(badge)};
    };
    answer->rightAnswerPart = feedback("right", kGreenDark, "\u2713");
    answer->wrongAnswerPart = feedback("wrong", kRed, "\u2717");
    go->AddComponent<ButtonEffect>();
    answer->button = Ref<Button>(go->AddComponent<Button>());
    return answer;
}

void QuizLayout::BuildInGame(GameObject* layer) {
    CanvasGroup* group = HiddenView("ScreenInGame", layer);
    GameObject* root = group->gameObject();
    root->AddComponent<Image>()->color = kSkyLight;
    auto* game = root->AddComponent<ScreenInGame>();
    Register(game, group);
    // The seconds and the number of answers come from the content pack, so the game is tuned there
    // and not in this code.
    game->answerTime = pack_.screenInGame.answerTime;

    Shape("topBar", root, {0, 890}, {1200, 300}, kSky, "board_square.png");
    game->btnBackToHome = Ref<Button>(Candy("btnBackToHome", root, {-420, 830}, {150, 150}, kOrange,
                                            kOrangeDark, "\u2302", Type::kSymbol, "circle.png"));
    game->btnSetting = Ref<Button>(Candy("btnSetting", root, {420, 830}, {150, 150}, kBlue,
                                         kBlueDark, "\u2699", Type::kIcon, "circle.png"));
    Title("txtListen", root, "Listen!", Type::kSymbol, {0, 830}, {560, 130});

    // The letter's sound: a disc whose ring fills while it plays, the countdown over it.
    Shape("soundRing", root, {0, 500}, {400, 400}, kGrey, "circle.png");
    // Lies over the grey ring of the same size and starts empty. The discs made next are 330 wide
    // against its 400, so a band 35 units wide stays visible all round as the ring that fills.
    Image* music = Shape("imgMusicProcess", root, {0, 500}, {400, 400}, kGreen, "circle.png");
    music->fillMethod = FillMethod::Radial360;
    music->fillOrigin = 2;
    music->fillAmount = 0;
    game->imgMusicProcess = Ref<Image>(music);
    GameObject* disc =
        Shape("soundDisc", root, {0, 500}, {330, 330}, kPurple, "circle.png")->gameObject();
    UiFactory::Label("txtNote", disc, "\u266B", Type::kGlyph, kWhite);
    // Has the centre and size of soundDisc and is made after it, so it covers the plain disc while
    // active. With the button switched off, the disc and its note still fill the ring.
    game->btnPlaySound = Ref<Button>(Candy("btnPlaySound", root, {0, 500}, {330, 330}, kPurple,
                                           kPurpleDark, "\u266B", Type::kGlyph, "circle.png"));
    GameObject* count =
        Shape("txtCountDown", root, {0, 500}, {330, 330}, kCoral, "circle.png")->gameObject();
    // The text sits on the disc's own object and not on a child, so switching that object off
    // removes number and coral disc together. Made after the play button, it also covers the
    // button while it is active.
    Text* countText = count->AddComponent<Text>();
    countText->fontSize = Type::kHero;  // "Go!" stays on one line inside the disc
    countText->color = kWhite;
    countText->text = "3";
    game->txtCountDown = Ref<Text>(countText);

    // Time up: the right letter over the disc, until the next turn.
    GameObject* timeUp =
        Shape("goTimeUp", root, {0, 500}, {900, 400}, kWhite, "card.png")->gameObject();
    // The picture spans -410 to -90 and the text box starts at -90, so the two fill the card side
    // by side without overlapping. Making either one wider means moving the other.
    Image* timePicture = UiFactory::Picture("imgTimeUp", timeUp, {-250, 0}, {320, 320}, kWhite);
    timePicture->preserveAspect = true;
    timePicture->raycastTarget = false;
    game->txtTimeUp = Ref<Text>(UiFactory::Label("txtTimeUp", timeUp, "It was A!", Type::kTitle,
                                                 kInk, {170, 0}, {520, 200}));
    game->imgTimeUp = Ref<Image>(timePicture);
    game->goTimeUp = Ref<GameObject>(timeUp);
    game->letters = pack_.letters;
    // The card lies across the sound button, so neither it nor its picture may catch taps. The
    // letters handed over above let the screen put in the right one; "It was A!" is only a
    // starting text.
    timeUp->GetComponent<Image>()->raycastTarget = false;
    timeUp->SetActive(false);

    // The answer timer.
    GameObject* bar = UiFactory::Node("goAnswerBar", root, {0, 235}, {860, 64});
    Shape("track", bar, {0, 0}, {860, 64}, kGrey, "bar.png");
    // Lies over the track of the same size, so the grey shows wherever the fill has drawn back.
    // Both are children of the bar, which the screen can therefore switch as one.
    Image* answer = Shape("imgAnswerProcess", bar, {0, 0}, {860, 64}, kOrange, "bar.png");
    answer->fillMethod = FillMethod::Horizontal;
    game->imgAnswerProcess = Ref<Image>(answer);
    game->goAnswerBar = Ref<GameObject>(bar);

    // The answer buttons, two to a row, between the timer and the helps.
    const int n = std::max(3, pack_.screenInGame.answerButtons);
    const int rows = (n + 1) / 2;
    const float cell = std::min(430.f, 910.f / static_cast<float>(rows));
    const float size = cell - 30;
    // The grid starts at 145, and each button is 30 smaller than its cell, so the first row's
    // upper edge is at 130 whatever the cell size. The area below is told its contents' true
    // extent, from -915 (the foot of the helps) up to that 130, and a ceiling of 191, which is 12
    // units under the timer's lower edge at 203.
    const float top = 145 - cell / 2;
    // The answers and the helps rise (and shrink) together above the banner, under the timer.
    GameObject* area = UiFactory::InsetLayer("playArea", root, kHalf - 915, kHalf + top + size / 2,
                                             kHalf + 235 - 32 - 12, kBannerInset);
    for (int i = 0; i < n; ++i) {
        const int row = i / 2, col = i % 2;
        // An odd last answer stands in the middle of its row. With 3 answers, i = 2 falls in row 1
        // as the only one there and gets x = 0, while the first two stand at -235 and 235 (430 / 2
        // + 20).
        const bool alone = row == rows - 1 && n % 2 == 1;
        const float x = alone ? 0.f : (col == 0 ? -1.f : 1.f) * (cell / 2 + 20);
        const float y = top - static_cast<float>(row) * cell;
        game->answerList.push_back(Ref<SelectionButton>(BuildAnswer(area, i, {x, y}, size)));
    }
    // An invisible sheet over the whole grid, 10 units larger above and below. With 4 answers the
    // grid runs from 145 to -715, so the sheet is centred at -285 and 880 high. It is made after
    // the answers and before the helps, so while active it lies over the answers but leaves the
    // helps free.
    const float gridHeight = static_cast<float>(rows) * cell;
    Image* cover = UiFactory::Picture("cover", area, {0, top - (gridHeight - cell) / 2},
                                      {1000, gridHeight + 20}, kClear);
    game->cover = Ref<GameObject>(cover->gameObject());

    // The helps, each bought with a rewarded ad.
    game->btnPlaySoundAgain =
        Ref<Button>(Candy("btnPlaySoundAgain", area, {-245, -835}, {450, 160}, kPurple, kPurpleDark,
                          "\u266B Again", Type::kButton, "pill.png", true));
    game->btnFiftyFifty =
        Ref<Button>(Candy("btnFiftyFifty", area, {245, -835}, {450, 160}, kCoral, kCoralDark,
                          "50 : 50", Type::kButton, "pill.png", true));
    for (Button* help : {game->btnPlaySoundAgain.get(), game->btnFiftyFifty.get()}) {
        // The tag hangs over the button's upper right corner, 5 units past the side and 12 past
        // the top. As a child of the button it goes along when the button moves or is hidden.
        GameObject* tag =
            Shape("adTag", help->gameObject(), {175, 62}, {110, 60}, kGold, "pill.png")
                ->gameObject();
        UiFactory::Label("txtAd", tag, "AD", Type::kTag, kInk);
    }
}

void QuizLayout::BuildResult(GameObject* layer) {
    CanvasGroup* group = HiddenView("ScreenResult", layer);
    GameObject* root = group->gameObject();
    root->AddComponent<Image>()->color = kDim;
    auto* result = root->AddComponent<ScreenResult>();
    Register(result, group);
    // May be empty when no player was found; the screen is built all the same.
    result->videoManager = video_;

    // Confetti along the edges, clear of the clip and the boards.
    GameObject* effect = UiFactory::Layer("winEffect", root);
    const Color confetti[] = {kGold, kCoral, kGreen, kBlue, kPurple, kRed};
    // The scatter looks random but is worked out from i, so it comes out the same on each build.
    // Even numbers go left, odd ones right, in pairs 175 units apart. For i = 3: x = 455 + 87 % 50
    // = 492, y = 620 - 175 = 445, size = 46 + 111 % 40 = 77, and as 3 divides by 3 it is a circle.
    for (int i = 0; i < 16; ++i) {
        const bool left = i % 2 == 0;
        const float x = (left ? -1.f : 1.f) * (455 + static_cast<float>((i * 29) % 50));
        const float y = 620 - static_cast<float>(i / 2) * 175;
        const float s = 46 + static_cast<float>((i * 37) % 40);
        Shape("confetti_" + std::to_string(i), effect, {x, y}, {s, s}, confetti[i % 6],
              i % 3 == 0 ? "circle.png" : "star.png");
    }
    for (int i = 0; i < 6; ++i) {
        const float x = -400 + static_cast<float>(i) * 160;
        Shape("topConfetti_" + std::to_string(i), effect, {x, 900 - static_cast<float>(i % 2) * 40},
              {56, 56}, confetti[(i + 2) % 6], "star.png");
    }
    Title("txtGreat", effect, "Great job!", Type::kDisplay, {0, 745}, {1000, 150});
    // Stays off until the screen calls for it. It is the first child made, so the clip and the
    // boards lie over the confetti.
    effect->SetActive(false);
    result->winEffect = Ref<GameObject>(effect);

    // The reward clip.
    // The clip, the boards and their buttons stay above the banner or rectangle ad; the clip
    // keeps under the top of the boards, which show over it.
    GameObject* clipFit = UiFactory::InsetLayer("clipFit", root, kHalf - 715, kHalf + 530, 1800);
    // The frame spans -490 to 530 and the skip button's foot is at -715. Those are the bounds
    // given to clipFit above, so moving or resizing either one means changing them too.
    GameObject* player =
        Shape("player", clipFit, {0, 20}, {780, 1020}, kWhite, "board.png")->gameObject();
    // The clip's layers from the bottom up: dark back, faint loading sign, then the picture. The
    // sign shows through for as long as the top layer is transparent and disappears once a solid
    // picture covers it. The clip area is 60 units smaller than the frame each way, which leaves a
    // white rim of 30.
    UiFactory::Picture("videoBack", player, {0, 0}, {720, 960}, kInk);
    UiFactory::Label("txtLoading", player, "\u25B6", Type::kHero, Alpha(kWhite, 0.25f), {0, 0},
                     {300, 300});
    auto* screen = UiFactory::Node("video", player, {0, 0}, {720, 960})->AddComponent<RawImage>();
    screen->color = kWhite;
    // Transparent until the player's own picture takes its place.
    screen->texture = std::make_shared<Texture>(1, 1);
    auto* view = player->AddComponent<VideoTextureView>();
    view->videoManager = video_;
    view->target = Ref<RawImage>(screen);
    player->SetActive(false);
    result->player = Ref<GameObject>(player);
    // A child of clipFit and not of the player, so the screen can show the clip first and the skip
    // button at another moment. Both still move and shrink together with the layer.
    Button* skip = Candy("btnSkipVideo", clipFit, {0, -640}, {420, 150}, kOrange, kOrangeDark,
                         "Skip \u25B6\u25B6", Type::kButton);
    skip->gameObject()->SetActive(false);
    result->btnSkipVideo = Ref<Button>(skip);

    // The win board.
    GameObject* winFit = UiFactory::InsetLayer("winFit", root, kHalf - 560, kHalf + 640);
    // Spans -560 to 560, with its ribbon up to 627, inside the bounds of -560 to 640 given to
    // winFit. The lose board uses the same size and bounds, so the two appear in the same place.
    GameObject* win = Board("winBoard", winFit, {0, 0}, {900, 1120}, "board.png", "Well done!",
                            kOrange, kOrangeDark);
    Shape("starGlow", win, {0, 170}, {420, 420}, kGoldLight, "circle.png");
    Shape("star", win, {0, 175}, {330, 330}, kGold, "star.png");
    Text* gain = UiFactory::Label("txtNewReward", win, "+0", Type::kHero, kOrangeDark, {0, -110},
                                  {800, 170});
    UiFactory::Label("txtMedals", win, "medals", Type::kText, kInk, {0, -220}, {800, 80});
    // Drawn in kClear, so nothing of it shows on the board. The screen receives it as a second
    // text beside the visible gain.
    Text* hidden =
        UiFactory::Label("txtHiddenText", win, "0", Type::kTag, kClear, {0, 0}, {10, 10});
    result->txtNewReward = Ref<Text>(gain);
    result->txtHiddenText = Ref<Text>(hidden);
    result->btnWinBackToHome = Ref<Button>(Candy("btnWinBackToHome", win, {-210, -420}, {380, 160},
                                                 kBlue, kBlueDark, "\u2302 Home", Type::kButton));
    result->btnNextLevel =
        Ref<Button>(Candy("btnNextLevel", win, {210, -420}, {380, 160}, kGreen, kGreenDark,
                          "Next \u25B6", Type::kButton, "pill.png", true));
    win->SetActive(false);
    result->winBoard = Ref<GameObject>(win);

    // The lose board, over a soft backdrop of its own.
    Image* loseBg = UiFactory::Picture("loseBG", root, {0, 0}, {1080, 1920}, kPeriwinkle);
    // Stretching makes the backdrop fill its parent when the screen's shape differs from 1080 by
    // 1920. It hangs on the root and not in loseFit, which may shrink to clear an ad, so backdrop
    // and board are two objects that have to be switched together.
    loseBg->rectTransform()->Stretch();
    loseBg->gameObject()->SetActive(false);
    result->loseBG = Ref<GameObject>(loseBg->gameObject());
    GameObject* loseFit = UiFactory::InsetLayer("loseFit", root, kHalf - 560, kHalf + 640);
    GameObject* lose =
        Board("loseBoard", loseFit, {0, 0}, {900, 1120}, "board.png", "Oops!", kRed, kRedDark);
    // The right letter: "It was B!" over its word's picture.
    result->letters = pack_.letters;
    result->txtRightLetter = Ref<Text>(UiFactory::Label("txtRightLetter", lose, "It was A!",
                                                        Type::kTitle, kInk, {0, 368}, {820, 110}));
    // The lose board is tightly stacked: the sentence spans 423 to 313, this picture 303 to 53,
    // the medals 44 to -116, the rank -140 to -300 and the buttons -340 to -500. Any part that
    // grows has to push the others along.
    Image* right = UiFactory::Picture("imgRightLetter", lose, {0, 178}, {250, 250}, kWhite);
    right->preserveAspect = true;
    result->imgRightLetter = Ref<Image>(right);
    GameObject* medals =
        Shape("medalsBox", lose, {0, -36}, {700, 160}, kSkyLight, "pill.png")->gameObject();
    UiFactory::Label("txtMedalsLabel", medals, "Medals", Type::kBody, kBlueDark, {-225, 0},
                     {220, 100});
    // Between the label and the star; the result screen shrinks long totals to fit.
    Text* total =
        UiFactory::Label("txtReward", medals, "0 X", Type::kIcon, kInk, {40, 0}, {340, 120});
    // Aligned right so that the total stays next to the star however many digits it has: the text
    // box ends at 210 and the star begins at 215.
    total->alignment = TextAlign::Right;
    Shape("star", medals, {270, 4}, {110, 110}, kGold, "star.png");
    GameObject* place =
        Shape("rankBox", lose, {0, -220}, {700, 160}, kSkyLight, "pill.png")->gameObject();
    UiFactory::Label("txtRankLabel", place, "Your place", Type::kBody, kBlueDark, {-140, 0},
                     {380, 100});
    Text* rank = UiFactory::Label("txtRank", place, "#1", Type::kIcon, kInk, {200, 0}, {260, 120});
    result->txtReward = Ref<Text>(total);
    result->txtRank = Ref<Text>(rank);
    result->btnBackToHome = Ref<Button>(Candy("btnBackToHome", lose, {-210, -420}, {380, 160},
                                              kBlue, kBlueDark, "\u2302 Home", Type::kButton));
    result->btnPlayAgain =
        Ref<Button>(Candy("btnPlayAgain", lose, {210, -420}, {380, 160}, kGreen, kGreenDark,
                          "\u21BB Again", Type::kButton, "pill.png", true));
    lose->SetActive(false);
    result->loseBoard = Ref<GameObject>(lose);
}

void QuizLayout::BuildLeaderboard() {
    CanvasGroup* group = HiddenView("PopupLeaderboard", ctx_.popupLayer);
    GameObject* root = group->gameObject();
    root->AddComponent<Image>()->color = kDim;
    auto* popup = root->AddComponent<PopupLeaderboard>();
    Register(popup, group);
    // The icons, their colours and the normal row colour come from the content pack; the popup
    // hands them out to its rows.
    popup->specialRankIcon = pack_.popupLeaderboard.specialRankIcon;
    popup->specialRankColor = pack_.popupLeaderboard.specialRankColor;
    popup->colorNormal = pack_.popupLeaderboard.colorNormal;

    GameObject* fit = UiFactory::InsetLayer("boardFit", root, kHalf - 810, kHalf + 850);
    GameObject* board = Board("board", fit, {0, -20}, {940, 1580}, "board_long.png", "Leaderboard",
                              kPurple, kPurpleDark);
    popup->board = Ref<RectTransform>(board->rectTransform());

    // Six rows show at a time; the list opens at the top and then scrolls to the user.
    Shape("listPanel", board, {0, 10}, {900, kRow * kVisible + 40}, kLavender, "board_long.png");
    // The window is exactly six rows high and clips whatever lies outside it. The panel behind is
    // 40 units higher, so 20 show above and below the rows.
    GameObject* viewport = UiFactory::Node("scroll", board, {0, 10}, {880, kRow * kVisible});
    viewport->AddComponent<RectMask2D>();
    viewport->AddComponent<Image>()->color = kFaint;  // takes the drag
    auto* scroll = viewport->AddComponent<ScrollRect>();
    GameObject* list = GameObject::Create("content", viewport);
    RectTransform* listRt = list->rectTransform();
    // Anchored half a row below the top, so the jump to row 0 (the row's centre onto the
    // anchor) shows it whole, and a scroll to row i shows one row above it.
    const float anchorY = 1 - 0.5f / kVisible;
    // Works out at 1 - 0.5 / 6 = 0.917, which in a window 1020 high is 85 units, or half a row,
    // below the top. With both anchors at the same point the size set below is the content's real
    // size, not a margin. The pivot at the top edge makes the content grow downwards as rows are
    // added.
    listRt->SetAnchorMin({0.5f, anchorY});
    listRt->SetAnchorMax({0.5f, anchorY});
    listRt->SetPivot({0.5f, 1});
    listRt->SetSizeDelta({860, kRow});
    scroll->content = Ref<RectTransform>(listRt);
    scroll->horizontal = false;
    // Rows stacked from the top edge, made only for those in view.
    auto* rows = viewport->AddComponent<RecycledList>();
    // The list works out positions from its own row height, so that has to match the height
    // makeRow gives each row. The pivot of 0.5 means a row is placed by its centre, which the
    // anchor above relies on.
    rows->scroll = Ref<ScrollRect>(scroll);
    rows->rowHeight = kRow;
    rows->rowPivotY = 0.5f;
    popup->recycler = Ref<RecycledList>(rows);
    popup->scroll = Ref<ScrollRect>(scroll);
    popup->content = Ref<GameObject>(list);

    // Also the popup's way to make more rows later, so it holds nothing of this builder.
    auto makeRow = [uiDir = uiDir_](GameObject* parent) -> LeaderboardUIItem* {
        // Calls the free function ShapeIn, since the member Shape would tie the row maker to this
        // builder, which is gone once Build returns while the popup goes on making rows.
        GameObject* row = UiFactory::Node("LeaderboardUIItem", parent, {0, 0}, {860, kRow});
        auto* item = row->AddComponent<LeaderboardUIItem>();
        // The highlight is larger than the background laid over it, 860 by 162 against 836 by 140,
        // so when switched on it shows as a blue rim 12 units wide at the sides and 11 above and
        // below.
        Image* highlight =
            ShapeIn(uiDir, "goHighlight", row, {0, 0}, {860, kRow - 8}, kBlue, "row.png");
        Image* bg = ShapeIn(uiDir, "imgBg", row, {0, 0}, {836, kRow - 30}, kWhite, "row.png");
        Text* rank =
            UiFactory::Label("txtRankIndex", row, "1", Type::kLead, kInk, {-330, 0}, {120, 100});
        // Shares its place with the rank number, as the up and down arrows share theirs further
        // on. Showing both of a pair at once would print one over the other.
        Image* icon = UiFactory::Picture("imgSpecialRank", row, {-330, 0}, {116, 116}, kWhite);
        Text* name = UiFactory::Label("txtName", row, "", Type::kText, kInk, {-30, 0}, {420, 100});
        name->alignment = TextAlign::Left;
        Text* medal =
            UiFactory::Label("txtMedalAmount", row, "0", Type::kText, kInk, {215, 0}, {180, 100});
        medal->alignment = TextAlign::Right;
        ShapeIn(uiDir, "star", row, {350, 2}, {70, 70}, kGold, "star.png");
        Text* up = UiFactory::Label("goUpRank", row, "\u25B2", Type::kSmall, kGreenDark, {-405, 0},
                                    {50, 60});
        Text* down =
            UiFactory::Label("goDownRank", row, "\u25BC", Type::kSmall, kRed, {-405, 0}, {50, 60});
        item->goHighlight = Ref<GameObject>(highlight->gameObject());
        item->imgBg = Ref<Image>(bg);
        item->txtRankIndex = Ref<Text>(rank);
        item->imgSpecialRank = Ref<Image>(icon);
        item->txtName = Ref<Text>(name);
        item->txtMedalAmount = Ref<Text>(medal);
        item->goUpRank = Ref<GameObject>(up->gameObject());
        item->goDownRank = Ref<GameObject>(down->gameObject());
        // A fresh row is a plain one: no highlight, no special icon and no arrows. Rows are used
        // again for other players, so whoever fills a row has to set these each time and not count
        // on this starting state.
        highlight->gameObject()->SetActive(false);
        icon->gameObject()->SetActive(false);
        up->gameObject()->SetActive(false);
        down->gameObject()->SetActive(false);
        return item;
    };
    // The template comes from the same function as the later rows, so the two can't drift apart.
    // It is switched off so that it doesn't show as an empty row, and renamed to tell it from the
    // real ones in the list.
    LeaderboardUIItem* cell = makeRow(list);
    cell->gameObject()->SetName("cellItem");
    cell->gameObject()->SetActive(false);
    popup->cellItem = Ref<LeaderboardUIItem>(cell);
    popup->copyCellItem = makeRow;

    popup->btnClose = Ref<Button>(
        Candy("btnClose", board, {0, -680}, {420, 150}, kGreen, kGreenDark, "OK", Type::kHeading));
}

// Builds both looks in full, each with its own knob and word, so that switching means showing one
// object and hiding the other. The knob ends 10 units short of the pill's end, with the word on
// the free side. The button goes back through the pointer, which must not be null.
ToggleController* QuizLayout::Switch(GameObject* row, const std::string& buttonName,
                                     Button** button) {
    Image* base = Shape(buttonName, row, {220, 0}, {250, 120}, kFaint, "pill.png");
    GameObject* go = base->gameObject();
    auto* toggle = go->AddComponent<ToggleController>();
    GameObject* on = Shape("goOn", go, {0, 0}, {250, 120}, kGreen, "pill.png")->gameObject();
    UiFactory::Label("txtOn", on, "ON", Type::kSmall, kWhite, {-40, 0}, {140, 100});
    Shape("knob", on, {65, 0}, {100, 100}, kWhite, "circle.png");
    GameObject* off = Shape("goOff", go, {0, 0}, {250, 120}, kGreyDark, "pill.png")->gameObject();
    UiFactory::Label("txtOff", off, "OFF", Type::kSmall, kWhite, {40, 0}, {140, 100});
    Shape("knob", off, {-65, 0}, {100, 100}, kWhite, "circle.png");
    // Starts out showing ON. The true state comes from the popup through the toggle.
    off->SetActive(false);
    toggle->goOn = Ref<GameObject>(on);
    toggle->goOff = Ref<GameObject>(off);
    go->AddComponent<ButtonEffect>();
    *button = go->AddComponent<Button>();
    return toggle;
}

void QuizLayout::BuildSetting() {
    CanvasGroup* group = HiddenView("PopupSetting", ctx_.popupLayer);
    GameObject* root = group->gameObject();
    root->AddComponent<Image>()->color = kDim;
    auto* popup = root->AddComponent<PopupSetting>();
    Register(popup, group);

    GameObject* fit = UiFactory::InsetLayer("boardFit", root, kHalf - 450, kHalf + 530);
    GameObject* board =
        Board("board", fit, {0, 0}, {840, 900}, "board_square.png", "Settings", kTeal, kTealDark);
    // The popup gets the board apart from its group, so it can move or scale the board while the
    // dim background stays put.
    popup->board = Ref<RectTransform>(board->rectTransform());
    const struct {
        const char* row;
        const char* label;
        const char* icon;
        Color color;
        const char* button;
    } rows[] = {{"rowMusic", "Music", "\u266B", kPurple, "btnMusic"},
                {"rowSound", "Sounds", "\u266A", kCoral, "btnSound"},
                {"rowVibration", "Vibration", "\u224B", kBlue, "btnVibration"},
                {"rowReminders", "Reminders", "\u2709", kOrange, "btnReminders"}};
    // Has to equal the number of entries in rows, since the loop and both arrays depend on it.
    constexpr int kRows = 4;
    Button* buttons[kRows] = {};
    ToggleController* toggles[kRows] = {};
    // Four rows in the board of three: it keeps its size, so the OK button stays put.
    for (int i = 0; i < kRows; ++i) {
        // Centres fall at 262, 114, -34 and -182, which leaves 16 units between rows 132 high. The
        // last row ends at -248 and the OK button starts at -260, so a fifth row would not fit in
        // this spacing.
        const float y = 262 - 148 * static_cast<float>(i);
        GameObject* row =
            Shape(rows[i].row, board, {0, y}, {720, 132}, kSkyLight, "pill.png")->gameObject();
        GameObject* icon =
            Shape("icon", row, {-280, 0}, {110, 110}, rows[i].color, "circle.png")->gameObject();
        UiFactory::Label("txtIcon", icon, rows[i].icon, Type::kButton, kWhite);
        Text* label = UiFactory::Label("txtLabel", row, rows[i].label, Type::kBody, kInk, {-42, 0},
                                       {340, 100});
        label->alignment = TextAlign::Left;
        // The label's box reaches 128 but the switch starts at 95 and is made afterwards, so a
        // longer word would run under it.
        if (i == 3) label->fontSize = Type::kSmall;  // "Reminders" ends before its switch
        toggles[i] = Switch(row, rows[i].button, &buttons[i]);
    }
    // Matched by position: the order here has to follow the rows table, or a switch would change
    // another row's setting.
    popup->musicToggle = Ref<ToggleController>(toggles[0]);
    popup->soundToggle = Ref<ToggleController>(toggles[1]);
    popup->vibrateToggle = Ref<ToggleController>(toggles[2]);
    popup->btnMusic = Ref<Button>(buttons[0]);
    popup->btnSound = Ref<Button>(buttons[1]);
    popup->btnVibration = Ref<Button>(buttons[2]);
    popup->remindersToggle = Ref<ToggleController>(toggles[3]);
    popup->btnReminders = Ref<Button>(buttons[3]);
    popup->btnExit = Ref<Button>(
        Candy("btnExit", board, {0, -335}, {420, 150}, kGreen, kGreenDark, "OK", Type::kHeading));

    // Music off silences the clips as well: the player's sound goes through this source.
    VideoPlayer* player = video_ ? video_->videoPlayer.get() : nullptr;
    if (player) {
        // A source the player already has is kept, so that the clips and the settings popup work
        // on the same one. A new source must not start playing by itself. Without a player the
        // popup simply gets no source.
        if (!player->audioSource) {
            auto* source = player->gameObject()->AddComponent<AudioSource>();
            source->playOnAwake = false;
            player->audioSource = Ref<AudioSource>(source);
        }
        popup->videoPlayerSource = player->audioSource;
    }
}

// Has no background picture of its own, unlike the other views, so the player underneath stays
// visible. It is made beside the QuizScreens group and not inside it; otherwise setting the
// screens aside would hide the gallery too.
void QuizLayout::BuildGallery(GameObject* layer, CanvasGroup* screens) {
    CanvasGroup* group = HiddenView("PopupGallery", layer);
    GameObject* root = group->gameObject();
    auto* gallery = root->AddComponent<PopupGallery>();
    // Counts as a popup for the UI manager although it sits in the screen layer.
    Register(gallery, group);
    gallery->videoManager = video_;
    gallery->screensGroup = Ref<CanvasGroup>(screens);
    gallery->btnBackToHome =
        Ref<Button>(Candy("btnBackToHome", root, {-420, 830}, {150, 150}, kOrange, kOrangeDark,
                          "\u25C0", Type::kTitle, "circle.png"));
    gallery->btnList = Ref<Button>(Candy("btnList", root, {420, 830}, {150, 150}, kPurple,
                                         kPurpleDark, "\u2630", Type::kTitle, "circle.png"));
}

// The board is placed straight on the root without an inset layer: its foot is at -300, which is
// 660 units above the bottom edge at the reference height and well clear of the banner's 400. The
// message is fixed text, so the popup needs nothing but its group.
void QuizLayout::BuildFailed() {
    CanvasGroup* group = HiddenView("PopupFailed", ctx_.popupLayer);
    GameObject* root = group->gameObject();
    root->AddComponent<Image>()->color = kDim;
    Register(root->AddComponent<PopupFailed>(), group);
    GameObject* board =
        Board("board", root, {0, 0}, {840, 600}, "board_square.png", "Oh no!", kRed, kRedDark);
    UiFactory::Label("txtMessage", board, "This video cannot play right now.", Type::kText, kInk,
                     {0, -40}, {740, 300});
}
}  // namespace

void StoryQuizBuilder::Build(StoryContext& ctx) {
    // The builder lives only for this statement. What has to last is held by the views and their
    // components, and the row maker carries its own copy of the picture folder.
    QuizLayout(ctx).Build();
}
