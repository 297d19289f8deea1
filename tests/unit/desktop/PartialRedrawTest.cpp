#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/Toasts.h"
#include "platform/desktop/PictureCache.h"
#include "platform/desktop/PresentedFrame.h"
#include "platform/desktop/UiPainter.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "unit/support/EngineFixture.h"
#include "unit/ui/UiTestSupport.h"

namespace {
constexpr int kW = 270, kH = 480;

// A software target that keeps its pixels between frames, as the window's does.
struct Target {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::unique_ptr<UiPainter> painter =
        std::make_unique<UiPainter>(renderer, std::string(GLYPHIE_SOURCE_DIR) + "/assets");
    ~Target() {
        painter.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    bool SamePixels(const Target& o) const {
        return std::memcmp(surface->pixels, o.surface->pixels,
                           static_cast<size_t>(surface->pitch) * kH) == 0;
    }
};

// The screen as the window renderer draws it: a frame that changed nothing is left out, one
// that changed a few commands draws only their pixels, anything else is drawn whole.
struct Window {
    Target target;
    PresentedFrame shown;
    PresentedFrame::Change last = PresentedFrame::Change::Everything;
    static constexpr PresentedFrame::Box full{0, 0, kW, kH};
    PresentedFrame::Box region;  // what the last frame drew
    void Frame(Engine& e) {
        UiPainter& p = *target.painter;
        p.Prepare(kW, kH);
        const std::string extras = p.Extras(e);
        const auto d = p.Plan(shown, extras, true);
        last = d.change;
        if (d.change == PresentedFrame::Change::None) return;
        region = d.change == PresentedFrame::Change::Region ? d.region : full;
        p.DrawPrepared(e, d.change == PresentedFrame::Change::Region ? &region : nullptr);
        SDL_RenderFlush(target.renderer);
        shown.Remember(p.Prepared(extras));
    }
};

class PartialRedrawTest : public EngineFixture, public ::testing::WithParamInterface<bool> {};
}  // namespace

// Over a plain backdrop or a picture one, a change draws only its own pixels.
INSTANTIATE_TEST_SUITE_P(Backdrop, PartialRedrawTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Picture" : "Plain"; });

// Each change to what is visible shows on the next frame, drawn partly or wholly, exactly as a
// frame drawn from scratch would show it; a frame that changes nothing draws nothing.
TEST_P(PartialRedrawTest, EveryVisibleChangeShowsAndMatchesAWholeFrame) {
    const bool pictureBackdrop = GetParam();
    GameObject* bg = Box("bg", nullptr, {540, 960}, {1080, 1920});
    if (pictureBackdrop)
        bg->GetComponent<Image>()->sprite =
            std::make_shared<Sprite>(Sprite{"ui/shell/gradient.png"});
    else
        bg->GetComponent<Image>()->color = {0.2f, 0.5f, 0.9f, 1};
    GameObject* button = Box("button", bg, {540, 1200}, {860, 220});
    button->GetComponent<Image>()->sprite = std::make_shared<Sprite>(Sprite{"ui/shell/pill.png"});
    auto* label = GameObject::Create("label", button)->AddComponent<Text>();
    label->rectTransform()->Stretch();
    label->text = "Play";
    GameObject* video = Box("video", bg, {540, 500}, {600, 400}, false);
    auto* raw = video->AddComponent<RawImage>();
    raw->texture = std::make_shared<Texture>(8, 8);
    GameObject* other = Box("other", bg, {200, 300}, {100, 100});
    other->GetComponent<Image>()->color = {1, 0, 0, 1};

    Window window;
    Target whole;
    // `want` empty: whether it draws depends on the pictures' own sizes, the pixels do not.
    auto check = [&](const char* what, std::optional<PresentedFrame::Change> want) {
        Frames(1);
        window.Frame(*engine);
        whole.painter->Paint(*engine, kW, kH);
        SDL_RenderFlush(whole.renderer);
        // A frame with changes draws them (a region or all); one without draws nothing.
        if (want) {
            EXPECT_EQ(window.last == PresentedFrame::Change::None,
                      *want == PresentedFrame::Change::None)
                << what;
        }
        EXPECT_TRUE(window.target.SamePixels(whole)) << what;
        // A backdrop picture is scaled once to the window and then cuts exactly.
        if (window.last == PresentedFrame::Change::Region) {
            EXPECT_LT(window.region.w * window.region.h, kW * kH / 2) << what;
        }
    };
    using C = PresentedFrame::Change;
    check("first frame", C::Everything);
    // The second frame may draw the pictures from copies scaled to their drawn size.
    check("settled", std::nullopt);
    check("nothing changed", C::None);
    check("nothing changed, again", C::None);
    button->rectTransform()->SetLocalScale({1.05f, 1.05f});
    check("a pulse step", C::Region);
    button->rectTransform()->SetLocalScale({0.95f, 0.95f});
    check("the pulse back", C::Region);
    button->rectTransform()->SetLocalScale({1, 1});
    check("the pulse at rest", C::Region);
    check("at rest for a second frame", std::nullopt);
    check("still at rest", C::None);
    label->text = "Go";
    check("a new text", C::Region);
    label->color = {1, 1, 1, 1};
    check("a text colour", C::Region);
    std::memset(raw->texture->rgba.data(), 200, raw->texture->rgba.size());
    ++raw->texture->version;
    check("a video frame", C::Region);
    raw->texture = std::make_shared<Texture>(8, 8);
    check("a new texture of the same size", C::Region);
    other->rectTransform()->SetAnchoredPosition({260, 340});
    check("a move", C::Region);
    other->SetActive(false);
    check("hidden", C::Everything);
    other->SetActive(true);
    check("shown again", C::Everything);
    engine->toasts().Show("Saved");
    check("a toast", C::Everything);
    check("the toast, still", C::None);
}

namespace {
// Something moved, scaled or filled by a small step each frame: by far less than a pixel, so
// that most steps leave every pixel where it was.
struct SlowChange {
    const char* name;
    // Makes it over the backdrop; returns what `step` changes.
    GameObject* (*make)(GameObject* backdrop);
    void (*step)(GameObject* go, int frame);
};

GameObject* MakeFill(GameObject* bg) {
    GameObject* go = Box("fill", bg, {302, 1001}, {402, 402});
    go->GetComponent<Image>()->color = {1, 0.2f, 0.1f, 0.8f};
    return go;
}

GameObject* MakePill(GameObject* bg) {
    GameObject* go = Box("pill", bg, {540, 1200}, {862, 222});
    go->GetComponent<Image>()->sprite = std::make_shared<Sprite>(Sprite{"ui/shell/pill.png"});
    go->GetComponent<Image>()->color = {0.9f, 0.5f, 0.1f, 1};
    return go;
}

GameObject* MakeLabel(GameObject* bg) {
    GameObject* go = Box("button", bg, {540, 700}, {700, 200}, false);
    auto* label = GameObject::Create("label", go)->AddComponent<Text>();
    label->rectTransform()->Stretch();
    label->text = "ABC Letters";
    label->fontSize = 90;
    label->color = {0.2f, 0.1f, 0.5f, 1};
    go->rectTransform()->SetLocalScale({1.05f, 1.05f});
    return go;
}

// A button as the menu draws one: a soft shadow under an opaque pill, a caption over it.
GameObject* MakeButton(GameObject* bg) {
    GameObject* go = Box("button", bg, {540, 1000}, {862, 222}, false);
    GameObject* shadow = Box("shadow", go, {431, 97}, {1034, 266});
    shadow->GetComponent<Image>()->sprite = std::make_shared<Sprite>(Sprite{"ui/shell/shadow.png"});
    shadow->GetComponent<Image>()->color = {1, 1, 1, 0.9f};
    GameObject* pill = Box("pill", go, {431, 111}, {862, 222});
    pill->GetComponent<Image>()->sprite = std::make_shared<Sprite>(Sprite{"ui/shell/pill.png"});
    pill->GetComponent<Image>()->color = {0.9f, 0.5f, 0.1f, 1};
    auto* label = GameObject::Create("label", go)->AddComponent<Text>();
    label->rectTransform()->Stretch();
    label->text = "ABC Letters";
    label->fontSize = 90;
    return go;
}

GameObject* MakeFilling(GameObject* bg) {
    GameObject* go = MakePill(bg);
    Image* img = go->GetComponent<Image>();
    img->fillMethod = FillMethod::Horizontal;
    img->fillAmount = 0.5f;
    return go;
}

GameObject* MakeVideo(GameObject* bg) {
    GameObject* go = Box("video", bg, {541, 500}, {601, 401}, false);
    auto tex = std::make_shared<Texture>(8, 8);
    for (size_t i = 0; i < tex->rgba.size(); ++i) tex->rgba[i] = static_cast<uint8_t>(i * 37);
    go->AddComponent<RawImage>()->texture = tex;
    return go;
}

void Slide(GameObject* go, int frame) {
    const Vector2 at = go->rectTransform()->anchoredPosition();
    go->rectTransform()->SetAnchoredPosition({at.x + (frame == 0 ? 0 : 0.1f), at.y});
}

void Pulse(GameObject* go, int frame) {
    const float s = 1.05f - 0.0005f * static_cast<float>(frame);
    go->rectTransform()->SetLocalScale({s, s});
}

void Fill(GameObject* go, int frame) {
    go->GetComponent<Image>()->fillAmount = 0.5f + 0.0002f * static_cast<float>(frame);
}

const SlowChange kSlowChanges[] = {
    {"FillSliding", MakeFill, Slide},      {"PictureSliding", MakePill, Slide},
    {"PicturePulsing", MakePill, Pulse},   {"TextPulsing", MakeLabel, Pulse},
    {"PictureFilling", MakeFilling, Fill}, {"VideoSliding", MakeVideo, Slide},
    {"ButtonPulsing", MakeButton, Pulse},
};

void PrintTo(const SlowChange& c, std::ostream* os) {
    *os << c.name;
}

class SlowChangeTest : public EngineFixture, public ::testing::WithParamInterface<SlowChange> {};
}  // namespace

INSTANTIATE_TEST_SUITE_P(Kinds, SlowChangeTest, ::testing::ValuesIn(kSlowChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// A step that leaves every command on the same whole pixels draws nothing, one that moves a
// pixel is drawn; either way the window shows what a frame drawn from scratch shows.
TEST_P(SlowChangeTest, StepsOfLessThanAPixelDrawOnlyWhenAPixelChanges) {
    GameObject* bg = Box("bg", nullptr, {540, 960}, {1080, 1920});
    bg->GetComponent<Image>()->sprite = std::make_shared<Sprite>(Sprite{"ui/shell/gradient.png"});
    GameObject* go = GetParam().make(bg);
    Window window;
    Target whole;
    int skipped = 0, drawn = 0;
    for (int frame = 0; frame < 60; ++frame) {
        GetParam().step(go, frame);
        Frames(1);
        window.Frame(*engine);
        whole.painter->Paint(*engine, kW, kH);
        SDL_RenderFlush(whole.renderer);
        ASSERT_TRUE(window.target.SamePixels(whole)) << "frame " << frame;
        if (frame < 3) continue;  // the first frames draw whole, then from copies
        (window.last == PresentedFrame::Change::None ? skipped : drawn)++;
    }
    EXPECT_GT(skipped, 0);
    EXPECT_GT(drawn, 0);
}

// A picture drawn scaled would sample other source pixels cut: a region that cuts it grows
// to take it whole. A large one being scaled by an animation is stretched whole first and
// then copied pixel for pixel, which cuts exactly, as a plain fill does.
TEST_F(EngineFixture, ARegionGrowsOverScaledPicturesItWouldCut) {
    GameObject* card = Box("card", nullptr, {540, 960}, {300, 300});
    card->GetComponent<Image>()->sprite = std::make_shared<Sprite>(Sprite{"ui/shell/card.png"});
    GameObject* fill = Box("fill", nullptr, {540, 1400}, {300, 300});
    GameObject* growing = Box("growing", nullptr, {540, 400}, {600, 600});
    growing->GetComponent<Image>()->sprite = std::make_shared<Sprite>(Sprite{"ui/shell/card.png"});
    Target t;
    auto cutsExactly = [&](size_t i) {
        const auto& b = t.painter->bounds();
        const PresentedFrame::Box cuts{b[i].x + 2, b[i].y + 2, 10, 10};
        const PresentedFrame::Box widened = t.painter->Widened(cuts);
        if (widened == cuts) return true;
        EXPECT_EQ(widened, b[i].Intersect({0, 0, kW, kH})) << i;
        return false;
    };
    t.painter->Prepare(kW, kH);
    ASSERT_EQ(t.painter->bounds().size(), 3u);
    EXPECT_FALSE(cutsExactly(0)) << "the card, drawn scaled";
    EXPECT_TRUE(cutsExactly(1)) << "the fill";
    growing->rectTransform()->SetLocalScale({1.1f, 1.1f});
    Frames(1);
    t.painter->Prepare(kW, kH);
    ASSERT_EQ(t.painter->Prepared("").ways.at(2), 2) << "the growing card is stretched";
    EXPECT_TRUE(cutsExactly(2)) << "the growing card";
    (void)fill;
}

TEST(PresentedFrameTest, BoxesUniteAndIntersect) {
    using B = PresentedFrame::Box;
    EXPECT_EQ(B({0, 0, 10, 10}).Union({20, 5, 5, 5}), B({0, 0, 25, 10}));
    EXPECT_EQ(B({}).Union({3, 4, 5, 6}), B({3, 4, 5, 6}));
    EXPECT_EQ(B({0, 0, 10, 10}).Intersect({5, 5, 10, 10}), B({5, 5, 5, 5}));
    EXPECT_TRUE(B({0, 0, 10, 10}).Intersect({10, 0, 5, 5}).empty());
    EXPECT_FALSE(B({0, 0, 10, 10}).Overlaps({10, 0, 5, 5}));
}

// What a comparison found alike is taken over only by the frame it compared: a frame drawn
// whole without comparing (after the window was uncovered, say) is remembered as it is.
TEST(PresentedFrameTest, OnlyTheFrameComparedTakesOverWhatWasFoundAlike) {
    std::string a = "A", b = "B";
    std::vector<DrawCommand> commands(1);
    commands[0].kind = DrawCommand::Kind::Text;
    const std::vector<PresentedFrame::Box> bounds{{10, 10, 20, 20}};
    const std::vector<uint8_t> ways{0};
    const std::vector<PresentedFrame::Placed> placed;
    const std::string extra;
    auto frame = [&](std::string* text, uint64_t serial) {
        commands[0].text = text;
        return PresentedFrame::Frame{commands, bounds, ways, placed, 100, 100, extra, serial};
    };
    using C = PresentedFrame::Change;
    PresentedFrame shown;
    shown.Remember(frame(&a, 1));
    EXPECT_EQ(shown.Compare(frame(&a, 2)).change, C::None);
    shown.Remember(frame(&b, 3));  // drawn whole, not compared
    EXPECT_EQ(shown.Compare(frame(&a, 4)).change, C::Region);
    EXPECT_EQ(shown.Compare(frame(&b, 5)).change, C::None);
    shown.Remember(frame(&b, 5));  // compared: B stays
    EXPECT_EQ(shown.Compare(frame(&b, 6)).change, C::None);
    EXPECT_EQ(shown.Compare(frame(&a, 7)).change, C::Region);
}

// A tinted picture with no transparent pixel, scaled to the window: drawn from its copy (made
// in its colour, copied without blending) it shows exactly what it showed drawn scaled.
TEST_F(EngineFixture, AnOpaqueTintedCopyDrawsWhatTheScaledPictureDrew) {
    GameObject* bg = Box("bg", nullptr, {540, 960}, {1080, 1920});
    bg->GetComponent<Image>()->sprite = std::make_shared<Sprite>(Sprite{"ui/shell/gradient.png"});
    bg->GetComponent<Image>()->color = {0.03f, 0.45f, 0.7f, 1};
    Target t;
    auto frame = [&] {
        Frames(1);
        t.painter->Paint(*engine, kW, kH);
        SDL_RenderFlush(t.renderer);
        return std::vector<uint8_t>(
            static_cast<uint8_t*>(t.surface->pixels),
            static_cast<uint8_t*>(t.surface->pixels) + static_cast<size_t>(t.surface->pitch) * kH);
    };
    const auto scaled = frame();
    frame();
    const auto copied = frame();
    ASSERT_EQ(t.painter->Prepared("").ways.at(0), 1) << "drawn from its copy";
    EXPECT_EQ(scaled, copied);
}

// A picture whose size changes frame after frame (a pulse) is drawn stretched, never from a
// copy scaled ahead for a size it holds two frames; once it holds still long enough it gets
// one. A picture that never moved gets its copy on its second frame.
TEST_F(EngineFixture, AnAnimatedPictureIsScaledAheadOnlyOnceItHoldsStill) {
    GameObject* pulse = Box("pulse", nullptr, {540, 700}, {860, 220});
    pulse->GetComponent<Image>()->sprite = std::make_shared<Sprite>(Sprite{"ui/shell/pill.png"});
    GameObject* still = Box("still", nullptr, {540, 1400}, {860, 220});
    still->GetComponent<Image>()->sprite = std::make_shared<Sprite>(Sprite{"ui/shell/pill.png"});
    Target t;
    auto ways = [&] {
        Frames(1);
        t.painter->Prepare(kW, kH);
        const auto w = t.painter->Prepared("").ways;
        return std::make_pair(w.at(0), w.at(1));
    };
    constexpr uint8_t kCopy = 1, kStretched = 2;
    ways();
    EXPECT_EQ(ways().second, kCopy);
    // Sizes that hold two frames each, as at the slow ends of a pulse.
    for (int i = 0; i < 12; ++i) {
        const float scale = 1 + 0.01f * (1 + i / 2);
        pulse->rectTransform()->SetLocalScale({scale, scale});
        const auto [p, s] = ways();
        EXPECT_EQ(p, kStretched) << "frame " << i;
        EXPECT_EQ(s, kCopy) << "frame " << i;
    }
    uint8_t way = 0;
    int framesStill = 0;
    while (framesStill < 60 && (way = ways().first) != kCopy) ++framesStill;
    EXPECT_EQ(way, kCopy);
    EXPECT_GT(framesStill, 10);
}

// A picture being scaled by an animation is stretched whole and blended whole, but for its
// opaque middle, which is copied: its pixels are exactly those of the whole blend, whatever its
// shape, colour or see-through parts.
TEST_F(EngineFixture, AStretchedPictureShowsItsWholeStretchBlended) {
    struct Case {
        const char* path;
        Color colour;
        Vector2 center, size;
    };
    const Case cases[] = {
        {"ui/shell/pill.png", {1, 1, 1, 1}, {540, 1600}, {862, 222}},
        {"ui/shell/pill.png", {0.9f, 0.5f, 0.1f, 1}, {540, 1250}, {862, 222}},
        {"ui/shell/card.png", {1, 1, 1, 1}, {540, 850}, {300, 300}},
        {"ui/shell/shadow.png", {1, 1, 1, 0.9f}, {540, 400}, {600, 300}},
    };
    GameObject* bg = Box("bg", nullptr, {540, 960}, {1080, 1920});
    bg->GetComponent<Image>()->color = {0.2f, 0.5f, 0.9f, 1};
    std::vector<GameObject*> shown;
    for (const auto& c : cases) {
        GameObject* go = Box(c.path, bg, c.center, c.size);
        go->GetComponent<Image>()->sprite = std::make_shared<Sprite>(Sprite{c.path});
        go->GetComponent<Image>()->color = c.colour;
        shown.push_back(go);
    }
    Target t, ref;
    PictureCache pictures(ref.renderer, std::string(GLYPHIE_SOURCE_DIR) + "/assets");
    Frames(1);
    t.painter->Paint(*engine, kW, kH);
    for (const float scale : {1.05f, 1.1f, 1.13f}) {
        for (GameObject* go : shown) go->rectTransform()->SetLocalScale({scale, scale});
        Frames(1);
        t.painter->Paint(*engine, kW, kH);
        SDL_RenderFlush(t.renderer);
        // The backdrop as drawn, then each picture stretched into a texture of its own and
        // blended.
        const Uint32 backdrop = *static_cast<const Uint32*>(t.surface->pixels);
        SDL_FillRect(ref.surface, nullptr, backdrop);
        const std::string none;
        const auto frame = t.painter->Prepared(none);
        for (size_t k = 1; k < frame.commands.size(); ++k) {
            const DrawCommand& d = frame.commands[k];
            ASSERT_EQ(frame.ways.at(k), 2) << "stretched: " << cases[k - 1].path;
            const PresentedFrame::Box to = frame.placed.at(k).to;
            SDL_Texture* tex = pictures.Get(*d.picture, d.w, d.h);
            ASSERT_NE(tex, nullptr);
            SDL_Texture* stretched = SDL_CreateTexture(ref.renderer, SDL_PIXELFORMAT_ARGB8888,
                                                       SDL_TEXTUREACCESS_TARGET, to.w, to.h);
            SDL_SetRenderTarget(ref.renderer, stretched);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(tex, d.r, d.g, d.b);
            SDL_SetTextureAlphaMod(tex, d.a);
            SDL_RenderCopy(ref.renderer, tex, nullptr, nullptr);
            SDL_SetRenderTarget(ref.renderer, nullptr);
            SDL_SetTextureBlendMode(stretched, SDL_BLENDMODE_BLEND);
            const SDL_Rect out{to.x, to.y, to.w, to.h};
            SDL_RenderCopy(ref.renderer, stretched, nullptr, &out);
            SDL_RenderFlush(ref.renderer);
            SDL_DestroyTexture(stretched);
        }
        EXPECT_TRUE(t.SamePixels(ref)) << "scale " << scale;
    }
}

// A whole frame leaves none of the last frame's pixels showing, whether its backdrop covers
// the window with opaque pixels (then nothing is cleared under it) or lets some through.
TEST_F(EngineFixture, AWholeFrameShowsNothingOfTheLastWhateverItsBackdrop) {
    struct Case {
        const char* name;
        const char* path;  // null for a plain colour
        Color colour;
        bool keepAspect;
    };
    const Case cases[] = {
        {"opaque picture", "ui/shell/gradient.png", {1, 1, 1, 1}, false},
        {"opaque picture, tinted", "ui/shell/gradient.png", {0.4f, 0.3f, 0.9f, 1}, false},
        {"opaque picture, translucent", "ui/shell/gradient.png", {1, 1, 1, 0.5f}, false},
        {"opaque picture, fitted", "ui/shell/gradient.png", {1, 1, 1, 1}, true},
        {"picture with alpha", "ui/shell/pill.png", {1, 1, 1, 1}, false},
        {"plain colour", nullptr, {0.2f, 0.5f, 0.9f, 1}, false},
        {"plain colour, translucent", nullptr, {0.2f, 0.5f, 0.9f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        GameObject* bg = Box(c.name, nullptr, {540, 960}, {1080, 1920});
        auto* image = bg->GetComponent<Image>();
        if (c.path) image->sprite = std::make_shared<Sprite>(Sprite{c.path});
        image->color = c.colour;
        image->preserveAspect = c.keepAspect;
        Frames(1);
        Target clean, used;
        // The second frame may draw the backdrop from a copy scaled to the window.
        for (const char* frame : {"first frame", "second frame"}) {
            SDL_FillRect(used.surface, nullptr, 0xffff00ff);
            for (Target* t : {&clean, &used}) {
                t->painter->Paint(*engine, kW, kH);
                SDL_RenderFlush(t->renderer);
            }
            EXPECT_TRUE(clean.SamePixels(used)) << c.name << ", " << frame;
        }
        GameObject::Destroy(bg);
        Frames(1);
    }
}
