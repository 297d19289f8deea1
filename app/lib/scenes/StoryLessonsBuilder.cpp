#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "app/lib/App.h"
#include "app/lib/scenes/AppManagersBuilder.h"
#include "app/lib/scenes/StoryContext.h"
#include "app/lib/scenes/UiFactory.h"
#include "content/ContentPack.h"
#include "content/GlobalState.h"
#include "content/VideoAsset.h"
#include "framework/Palette.h"
#include "framework/RecycledList.h"
#include "framework/ScrollInsetPadding.h"
#include "framework/UIManager.h"
#include "lessons/BackgroundMusic.h"
#include "lessons/ClipWord.h"
#include "lessons/LevelItem.h"
#include "lessons/LevelNativeAds.h"
#include "lessons/PanelHandle.h"
#include "lessons/PopupLevel.h"
#include "lessons/PopupReward.h"
#include "lessons/TutorialHandle.h"
#include "lessons/VideoManager.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoPlayer.h"

// The letter-clip screen of "Story": a large picture of the clip in a frame, the arrows at its
// sides, the control panel at the bottom, the cover and the download progress over the
// picture, the hint hands above everything, the level list and the reward popup.
namespace {
using namespace Palette;

constexpr float kPi = 3.14159265f;

// The picture's frame and the clip inside it (the clips are 3:4 portrait). In the words theme
// the picture is smaller and higher, leaving room for the clip's word above the panel.
struct PlayerLook {
    Vector2 videoPos, frameSize, videoSize;
};
constexpr PlayerLook kLetterLook{{0, 150}, {780, 1020}, {740, 980}};
constexpr PlayerLook kWordLook{{0, 300}, {640, 836}, {606, 804}};
constexpr Vector2 kWordSize{760, 180};
constexpr float kWordGap = 26;  // between the frame and the word
constexpr float kArrowX = 466, kArrowSize = 136;
constexpr float kPanelShownY = -700, kPanelHiddenY = -1160;
// The lowest hint hand's bottom and the panel's top, as heights from the screen's bottom.
constexpr float kHandsBottom = 960 + kPanelShownY - 95 - 10 - 145,
                kHandsTop = 960 + kPanelShownY + 150;
// The tallest inset the player keeps clear of (the banner); the popups over it keep clear of
// the rectangle ad themselves.
constexpr float kBannerInset = 400;

std::shared_ptr<Sprite> Ui(const std::string& name) {
    return UiFactory::SpriteAt("ui/lessons/" + name + ".png");
}

float Smooth(float t) {
    return t * t * (3 - 2 * t);
}

// A round button: a tinted disc with a white icon (the icon object is returned in *icon).
Button* RoundButton(const std::string& name, GameObject* parent, Vector2 pos, float size,
                    Color color, const std::string& iconName, const std::string& iconObject,
                    Image** icon = nullptr) {
    Button* b = UiFactory::MakeButton(name, parent, pos, {size, size}, color);
    b->gameObject()->GetComponent<Image>()->sprite = Ui("circle");
    Image* img = UiFactory::Picture(iconObject, b->gameObject(), {0, 0},
                                    {size * 0.58f, size * 0.58f}, kWhite, Ui(iconName));
    img->raycastTarget = false;
    if (icon) *icon = img;
    return b;
}

// A pill with an icon and a caption, for the buttons of the popups.
Button* PillButton(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                   Color color, const std::string& caption) {
    Button* b = UiFactory::MakeButton(name, parent, pos, size, color);
    b->gameObject()->GetComponent<Image>()->sprite = Ui("bar");
    Image* icon =
        UiFactory::Picture("img" + name, b->gameObject(), {-size.x / 2 + size.y * 0.62f, 0},
                           {size.y * 0.6f, size.y * 0.6f}, kWhite, Ui("icon_play"));
    icon->raycastTarget = false;
    UiFactory::Label("txt" + name, b->gameObject(), caption, Type::kLead, kWhite,
                     {size.y * 0.35f, 0}, {size.x - size.y, size.y});
    return b;
}

// Arrow states: at rest, or beckoning (a pulse, and for the right arrow a nudge forward).
void AddArrowStates(Animator* anim, const char* idle, const char* beckon, float baseX,
                    float nudge) {
    anim->AddState(idle, {0.2f, false, [baseX](GameObject* go, float) {
                              go->rectTransform()->SetLocalScale({1, 1});
                              go->rectTransform()->SetAnchoredPositionX(baseX);
                          }});
    anim->AddState(beckon, {0.9f, true, [baseX, nudge](GameObject* go, float t) {
                                const float s = 1.f + 0.14f * std::sin(2 * kPi * t);
                                go->rectTransform()->SetLocalScale({s, s});
                                go->rectTransform()->SetAnchoredPositionX(
                                    baseX + nudge * std::sin(2 * kPi * t));
                            }});
}

// Panel states: slide in, slide out, shown at rest. Each moves on from where the panel stands,
// so a repeated "in" does not jump back out first.
void AddPanelStates(Animator* anim, CanvasGroup* group) {
    Ref<CanvasGroup> g(group);
    auto progressOf = [](GameObject* go) {
        const float y = go->rectTransform()->anchoredPosition().y;
        return Mathf::Clamp01((y - kPanelHiddenY) / (kPanelShownY - kPanelHiddenY));
    };
    auto pose = [g](GameObject* go, float p) {
        go->rectTransform()->SetAnchoredPositionY(Mathf::Lerp(kPanelHiddenY, kPanelShownY, p));
        if (CanvasGroup* cg = g.get()) {
            cg->alpha = p;
            cg->blocksRaycasts = cg->interactable = p > 0.5f;
        }
    };
    auto towardsShown = [progressOf, pose](GameObject* go, float t) {
        pose(go, std::max(progressOf(go), Smooth(t)));
    };
    anim->AddState(PanelHandle::kIdle, {0.25f, false, towardsShown});
    anim->AddState(PanelHandle::kAppear, {0.3f, false, towardsShown});
    anim->AddState(PanelHandle::kDisappear,
                   {0.3f, false, [progressOf, pose](GameObject* go, float t) {
                        pose(go, std::min(progressOf(go), 1.f - Smooth(t)));
                    }});
}

// A hint hand that bobs towards what it points at (above it).
GameObject* Hand(const std::string& name, GameObject* parent, Vector2 tip) {
    const Vector2 size{132, 145};
    const Vector2 pos{tip.x + 12, tip.y - size.y / 2 - 10};
    Image* img = UiFactory::Picture(name, parent, pos, size, kWhite, Ui("hand"));
    img->raycastTarget = false;
    auto* anim = img->gameObject()->AddComponent<Animator>();
    anim->AddState("Point", {0.8f, true, [pos](GameObject* go, float t) {
                                 go->rectTransform()->SetAnchoredPositionY(
                                     pos.y + 22 * std::abs(std::sin(kPi * t)));
                             }});
    img->gameObject()->SetActive(false);
    return img->gameObject();
}

// A popup's root: a dimmed full-screen view that starts hidden, and its white board.
// A bouncing board starts at scale 0 (its popup pops it in).
GameObject* PopupRoot(const std::string& name, GameObject* parent, Vector2 boardSize, bool bounces,
                      CanvasGroup** group, RectTransform** board) {
    CanvasGroup* cg = UiFactory::View(name, parent);
    cg->alpha = 0;
    cg->blocksRaycasts = cg->interactable = false;
    GameObject* root = cg->gameObject();
    root->AddComponent<Image>()->color = kDim;
    Image* b = UiFactory::Picture("board", root, {0, 0}, boardSize, kWhite, Ui("board"));
    if (bounces) b->rectTransform()->SetLocalScale({0, 0});
    *group = cg;
    *board = b->rectTransform();
    return root;
}

// ---- the level list ----

// Each item is a card with half the gap between cards above and below it.
constexpr float kItemHeight = 304, kCardHeight = 280;

// Built inactive and switched on at the end, so that the item's creation hook finds its fields.
GameObject* MakeLevelItem(GameObject* parent) {
    GameObject* go = UiFactory::Node("LevelItem", parent, {0, 0}, {820, kItemHeight});
    go->SetActive(false);
    go->rectTransform()->SetPivot({0.5f, 1.f});
    UiFactory::Picture("card", go, {0, 0}, {820, kCardHeight}, kWhite, Ui("card"));
    auto* item = go->AddComponent<LevelItem>();
    Image* thumb = UiFactory::Picture("thumbLevel", go, {-262, 0}, {236, 236}, kWhite);
    thumb->raycastTarget = false;
    item->thumbLevel = Ref<Image>(thumb);
    Image* play = UiFactory::Picture("imgPlay", go, {150, 0}, {420, 140}, kGreen, Ui("bar"));
    play->raycastTarget = false;
    UiFactory::Picture("icon", play->gameObject(), {-140, 0}, {84, 84}, kWhite, Ui("icon_play"))
        ->raycastTarget = false;
    UiFactory::Label("txtPlay", play->gameObject(), "Play", Type::kButton, kWhite, {40, 0},
                     {260, 120});
    item->cover =
        Ref<Text>(UiFactory::Label("cover", go, "", Type::kNote, kInk, {150, -110}, {420, 50}));
    // The badges of locked or sponsored levels; every level is open, so they stay hidden.
    auto badge = [&](const std::string& name, Vector2 pos, Color color, const std::string& text) {
        Image* b = UiFactory::Picture(name, go, pos, {84, 84}, color, Ui("circle"));
        b->raycastTarget = false;
        UiFactory::Label("txt" + name, b->gameObject(), text, Type::kTag, kWhite);
        return Ref<GameObject>(b->gameObject());
    };
    item->objDone = badge("objDone", {-170, 90}, kGreen, "OK");
    item->objLock = badge("objLock", {-170, -90}, kRed, "?");
    item->objAds = badge("objAds", {340, 100}, kOrange, "AD");
    item->trendIcon = badge("trendIcon", {-350, 100}, kPink, "!");
    item->btnLevel = Ref<Button>(go->AddComponent<Button>());
    go->SetActive(true);
    return go;
}

GameObject* MakeNativeAdSlot(GameObject* parent) {
    GameObject* go = UiFactory::Node("LevelNativeAds", parent, {0, 0}, {820, kItemHeight});
    go->rectTransform()->SetPivot({0.5f, 1.f});
    UiFactory::Picture("card", go, {0, 0}, {820, kCardHeight}, kWhite, Ui("card"));
    auto* slot = go->AddComponent<LevelNativeAds>();
    slot->bigIcon = Ref<Image>(UiFactory::Picture("bigIcon", go, {-262, 0}, {236, 236}, kCream));
    slot->smallIconChoice =
        Ref<Image>(UiFactory::Picture("smallIconChoice", go, {370, 110}, {40, 40}, kCream));
    slot->headline =
        Ref<Text>(UiFactory::Label("headline", go, "", Type::kSmall, kInk, {150, 70}, {420, 60}));
    slot->advertiser =
        Ref<Text>(UiFactory::Label("advertiser", go, "", Type::kTag, kInk, {150, 10}, {420, 50}));
    slot->cta =
        Ref<Text>(UiFactory::Label("cta", go, "", Type::kNote, kBlue, {150, -70}, {420, 60}));
    return go;
}

void BuildLevelList(StoryContext& ctx) {
    CanvasGroup* group = nullptr;
    RectTransform* board = nullptr;
    GameObject* root = PopupRoot("PopupLevel", ctx.popupLayer, {960, 1660}, true, &group, &board);
    auto* popup = root->AddComponent<PopupLevel>();
    popup->canvasGroup = Ref<CanvasGroup>(group);
    popup->board = Ref<RectTransform>(board);
    GameObject* b = board->gameObject();
    UiFactory::Label("txtTitle", b, "Pick a letter!", Type::kTitle, kInk, {0, 730}, {700, 110});
    popup->btnClose =
        Ref<Button>(RoundButton("btnClose", b, {392, 738}, 120, kRed, "icon_close", "imgClose"));

    GameObject* view = UiFactory::Node("scroll", b, {0, -90}, {880, 1440});
    view->AddComponent<Image>()->color = kLilac;
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    auto* padding = view->AddComponent<ScrollInsetPadding>();
    padding->viewportBottom = 960 - 90 - 1440 / 2;  // the board sits at the centre
    GameObject* content = GameObject::Create("content", view);
    RectTransform* crt = content->rectTransform();
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0.5f, 1.f});
    crt->SetSizeDelta({0, 0});
    scroll->content = Ref<RectTransform>(crt);
    scroll->movementType = MovementType::Elastic;
    // Items stacked from the top edge (the snap puts the first level there), one item's
    // height each, made only for those in view.
    auto* rows = view->AddComponent<RecycledList>();
    rows->scroll = Ref<ScrollRect>(scroll);
    rows->rowHeight = kItemHeight;
    rows->rowPivotY = 1;
    padding->list = Ref<RecycledList>(rows);
    popup->recycler = Ref<RecycledList>(rows);
    popup->content = Ref<RectTransform>(crt);
    popup->scroll = Ref<ScrollRect>(scroll);
    popup->itemLevel = MakeLevelItem;
    popup->itemLevelNative = MakeNativeAdSlot;
    popup->videoAsset = nullptr;  // handed over 0.1 s after creation
    ctx.ui->arrPopups.emplace_back(popup);
}

void BuildRewardPopup(StoryContext& ctx, VideoManager* player) {
    CanvasGroup* group = nullptr;
    RectTransform* board = nullptr;
    GameObject* root = PopupRoot("PopupReward", ctx.popupLayer, {780, 980}, false, &group, &board);
    auto* popup = root->AddComponent<PopupReward>();
    popup->canvasGroup = Ref<CanvasGroup>(group);
    GameObject* b = board->gameObject();
    UiFactory::Label("txtTitle", b, "A new letter!", Type::kHeading, kInk, {0, 380}, {660, 110});
    Image* thumb = UiFactory::Picture("thump", b, {0, 40}, {440, 440}, kWhite);
    popup->thump = Ref<Image>(thumb);
    auto* anim = thumb->gameObject()->AddComponent<Animator>();
    anim->AddState("Idle", {0.1f, false, [](GameObject* go, float) {
                                go->rectTransform()->SetLocalScale({1, 1});
                            }});
    anim->AddState("Reward", {0.6f, false, [](GameObject* go, float t) {
                                  const float s = t < 0.6f
                                                      ? Smooth(t / 0.6f) * 1.1f
                                                      : 1.1f - 0.1f * Smooth((t - 0.6f) / 0.4f);
                                  go->rectTransform()->SetLocalScale({s, s});
                              }});
    popup->animationShow = Ref<Animator>(anim);
    popup->videoManager = Ref<VideoManager>(player);
    popup->btnWatch =
        Ref<Button>(PillButton("btnWatch", b, {0, -330}, {460, 140}, kGreen, "Watch"));
    popup->btnClose =
        Ref<Button>(RoundButton("btnClose", b, {300, 400}, 110, kRed, "icon_close", "imgClose"));
    ctx.ui->arrPopups.emplace_back(popup);
}

// ---- the player screen ----

// The clip's word on a white pill that speaks it when tapped, with a note to say so.
ClipWord* BuildWord(GameObject* root, const PlayerLook& look, const ContentPack& pack) {
    const float y = look.videoPos.y - look.frameSize.y / 2 - kWordGap - kWordSize.y / 2;
    Button* pill = UiFactory::MakeButton("ClipWord", root, {0, y}, kWordSize, kWhite);
    pill->gameObject()->GetComponent<Image>()->sprite = Ui("bar");
    auto* word = pill->gameObject()->AddComponent<ClipWord>();
    word->btnWord = Ref<Button>(pill);
    word->letters = pack.letters;
    word->txtWord = Ref<Text>(UiFactory::Label("txtWord", pill->gameObject(), "", Type::kWord, kInk,
                                               {-40, 4}, {kWordSize.x - 200, kWordSize.y}));
    Image* note = UiFactory::Picture("imgSay", pill->gameObject(), {kWordSize.x / 2 - 90, 0},
                                     {124, 124}, kPurpleDark, Ui("circle"));
    note->raycastTarget = false;
    UiFactory::Label("txtSay", note->gameObject(), "\u266A", Type::kIcon, kWhite)->raycastTarget =
        false;
    pill->gameObject()->SetActive(false);
    return word;
}

VideoManager* BuildPlayer(StoryContext& ctx, GlobalState* global) {
    const bool words = global && global->gameMode == GameMode::words;
    const PlayerLook& look = words ? kWordLook : kLetterLook;
    const Vector2 videoPos = look.videoPos, frameSize = look.frameSize, videoSize = look.videoSize;
    GameObject* root = UiFactory::Layer("VideoManager", ctx.playerLayer);
    root->AddComponent<Image>()->color = kCream;
    UiFactory::Label("txtTitle", root, "Watch & learn!", Type::kButton, kInk, {0, 780}, {600, 100});

    // The player first, so that it is set up before the controller that drives it.
    GameObject* playerObject = GameObject::Create("VideoPlayer", root);
    auto* player = playerObject->AddComponent<VideoPlayer>();
    player->playOnAwake = false;
    player->source = VideoSource::VideoClip;
    if (global && global->videoDatasList)
        for (const VideoData& record : global->videoDatasList->dataList)
            if (record.index != -1 && !record.GlyphieClips.empty()) {
                player->clip = std::filesystem::absolute(record.GlyphieClips).string();
                break;
            }

    auto* vm = root->AddComponent<VideoManager>();
    vm->videoPlayer = Ref<VideoPlayer>(player);
    vm->clipWord = Ref<ClipWord>(BuildWord(root, look, ctx.app->content()));

    Image* shadow = UiFactory::Picture("frameShadow", root, videoPos + Vector2{0, -12}, frameSize,
                                       kFrameShade, Ui("frame"));
    shadow->raycastTarget = false;
    Image* frame = UiFactory::Picture("videoFrame", root, videoPos, frameSize, kWhite, Ui("frame"));
    frame->raycastTarget = false;

    GameObject* area = UiFactory::Node("videoArea", root, videoPos, videoSize);
    auto* raw = area->AddComponent<RawImage>();
    raw->texture = player->targetTexture;
    vm->btnVideoArea = Ref<Button>(area->AddComponent<Button>());

    // The cover while a clip is prepared: the screen's colour with three pulsing dots.
    Image* cover = UiFactory::Picture("popup", root, videoPos, videoSize, kAmethyst);
    cover->raycastTarget = false;
    Image* dots = UiFactory::Picture("imgWait", cover->gameObject(), {0, 0}, {220, 220}, kWhite,
                                     Ui("icon_dots"));
    dots->raycastTarget = false;
    dots->gameObject()->AddComponent<Animator>()->AddState(
        "Wait", {1.f, true, [](GameObject* go, float t) {
                     const float s = 0.85f + 0.15f * std::sin(2 * kPi * t);
                     go->rectTransform()->SetLocalScale({s, s});
                 }});
    vm->popup = Ref<GameObject>(cover->gameObject());

    // Download progress over the cover.
    Image* progress =
        UiFactory::Picture("progressPopup", root, videoPos, {660, 300}, kWhite, Ui("panel"));
    UiFactory::Label("txtProgress", progress->gameObject(), "Almost ready...", Type::kBody, kInk,
                     {0, 60}, {600, 80});
    UiFactory::Picture("progressTrack", progress->gameObject(), {0, -50}, {560, 56}, kLilacDark,
                       Ui("bar"));
    Image* bar = UiFactory::Picture("progressBar", progress->gameObject(), {0, -50}, {560, 56},
                                    kGreen, Ui("bar"));
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0;
    progress->gameObject()->SetActive(false);
    vm->progressPopup = Ref<GameObject>(progress->gameObject());
    vm->progressBar = Ref<Image>(bar);

    // After a failed download: a friendly card over the cover. Touches pass through to the video
    // area, whose tap tries again while the card shows.
    Image* card = UiFactory::Picture("retryCard", root, videoPos, {660, 420}, kWhite, Ui("panel"));
    card->raycastTarget = false;
    Image* badge = UiFactory::Picture("imgNoInternetBadge", card->gameObject(), {0, 70}, {190, 190},
                                      kAmethyst, Ui("circle"));
    badge->raycastTarget = false;
    Image* noWifi = UiFactory::Picture("imgNoInternet", badge->gameObject(), {0, 0}, {140, 140},
                                       kWhite, UiFactory::SpriteAt("ui/services/no_wifi.png"));
    noWifi->raycastTarget = false;
    UiFactory::Label("txtRetry", card->gameObject(), "No internet \u2014 tap to try again",
                     Type::kBody, kInk, {0, -110}, {620, 90})
        ->raycastTarget = false;
    card->gameObject()->SetActive(false);
    vm->retryCard = Ref<GameObject>(card->gameObject());

    // The arrows at the picture's sides.
    Button* left = RoundButton("Left", root, {-kArrowX, videoPos.y}, kArrowSize, kOrange,
                               "icon_arrow_left", "imgLeft");
    AddArrowStates(left->gameObject()->AddComponent<Animator>(), "LeftIdle", "ArrowAnim", -kArrowX,
                   0);
    Button* right = RoundButton("Right", root, {kArrowX, videoPos.y}, kArrowSize, kGreen,
                                "icon_arrow_right", "imgRight");
    AddArrowStates(right->gameObject()->AddComponent<Animator>(), "RightIdle", "Right", kArrowX,
                   10);
    vm->Left = Ref<Button>(left);
    vm->Right = Ref<Button>(right);

    // The control panel.
    // The panel and the hint hands under it rise together above the banner.
    GameObject* panelFit =
        UiFactory::InsetLayer("panelFit", root, kHandsBottom, kHandsTop, 1900, kBannerInset);
    Image* panelImage = UiFactory::Picture("PanelHandle", panelFit, {0, kPanelShownY}, {1000, 300},
                                           Alpha(kWhite, 0.96f), Ui("panel"));
    GameObject* panel = panelImage->gameObject();
    auto* panelGroup = panel->AddComponent<CanvasGroup>();
    auto* panelAnim = panel->AddComponent<Animator>();
    AddPanelStates(panelAnim, panelGroup);
    auto* panelHandle = panel->AddComponent<PanelHandle>();
    panelHandle->animatorPanel = Ref<Animator>(panelAnim);
    vm->panelHandle = Ref<PanelHandle>(panelHandle);

    Button* home = RoundButton("btnHome", panel, {-360, 0}, 190, kBlue, "icon_home", "imgHome");
    Button* replay =
        RoundButton("btnReplay", panel, {-120, 0}, 190, kOrange, "icon_replay", "imgReplay");
    Image* pauseIcon = nullptr;
    Button* pause = RoundButton("btnPause", panel, {120, 0}, 220, kPink, "icon_play",
                                "pausePlayBtn", &pauseIcon);
    Button* list = RoundButton("btnList", panel, {360, 0}, 190, kPurple, "icon_list", "imgList");
    vm->btnHome = Ref<Button>(home);
    vm->btnPause = Ref<Button>(pause);
    vm->btnReplay = Ref<Button>(replay);
    vm->btnList = Ref<Button>(list);
    vm->pausePlayBtn = Ref<Image>(pauseIcon);
    // Shown while a clip plays: the bars that pause it; while paused: the triangle that plays.
    vm->playIcon = Ui("icon_pause");
    vm->pauseIcon = Ui("icon_play");

    // The hint hands, above the popups.
    GameObject* hints = UiFactory::InsetLayer("TutorialHandle", ctx.overlayLayer, kHandsBottom,
                                              kHandsTop, 1900, kBannerInset);
    auto* tutorial = hints->AddComponent<TutorialHandle>();
    const float bottomOf = kPanelShownY - 95;
    tutorial->listTutorial = Ref<GameObject>(Hand("listTutorial", hints, {360, bottomOf}));
    tutorial->replayTutorial = Ref<GameObject>(Hand("replayTutorial", hints, {-120, bottomOf}));
    tutorial->nextTutorial =
        Ref<GameObject>(Hand("nextTutorial", hints, {kArrowX, videoPos.y - kArrowSize / 2}));
    vm->tutorialHandle = Ref<TutorialHandle>(tutorial);
    return vm;
}

void BuildMusic(const ContentPack& pack) {
    GameObject* go = GameObject::Create("BackgroundMusic");
    auto* source = go->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->loop = false;
    source->volume = 0.35f;  // under the letters' voices
    auto* music = go->AddComponent<BackgroundMusic>();
    music->AudioComponent = Ref<AudioSource>(source);
    music->Song = pack.backgroundMusic;
}

}  // namespace

void StoryLessonsBuilder::Build(StoryContext& ctx) {
    GlobalState* global = AppManagersBuilder::LiveGlobalState(*ctx.app);
    VideoManager* player = BuildPlayer(ctx, global);
    BuildLevelList(ctx);
    BuildRewardPopup(ctx, player);
    BuildMusic(ctx.app->content());
}
