#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/lib/AppRunner.h"
#include "platform/Toasts.h"
#include "platform/desktop/VideoPlaybackDesktop.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "testkit/PlaceholderScene.h"
#include "unit/desktop/DesktopAppFixture.h"
#include "unit/media/MediaClips.h"

namespace {

// The placeholder scene's colours.
constexpr uint32_t kBackground = 0x3a86ff, kHello = 0xffbe0b, kPopupButton = 0xfb5607,
                   kPopup = 0x8338ec, kClose = 0xff006e, kDarkText = 0x222222, kWhite = 0xffffff;

struct Spot {
    const char* what;
    float x, y;  // reference space, y up
    uint32_t colour;
};

// Every widget of the placeholder where it stands, in its colour, with the popup shown or not;
// the letterbox bars black; the labels drawn in their colours.
void ExpectPlaceholder(const Screenshot& shot, bool popupShown) {
    ASSERT_TRUE(shot.ok());
    const std::vector<Spot> spots = {
        {"background, top left", 60, 1860, kBackground},
        {"background, bottom right", 1020, 60, kBackground},
        {"background between the buttons", 540, 1500, kBackground},
        {"btnHello, left end", 270, 1260, popupShown ? kPopup : kHello},
        {"btnHello, right end", 810, 1180, popupShown ? kPopup : kHello},
        {"btnPopup, left end", 270, 660, popupShown ? kPopup : kPopupButton},
        {"btnPopup under btnClose", 370, 700, popupShown ? kClose : kPopupButton},
        {"PopupHello, left edge", 120, 960, popupShown ? kPopup : kBackground},
        {"PopupHello, top right", 960, 1380, popupShown ? kPopup : kBackground},
    };
    for (const Spot& s : spots)
        EXPECT_TRUE(shot.At(s.x, s.y).Near(Rgb::Of(s.colour)))
            << s.what << ": " << shot.At(s.x, s.y) << ", expected " << Rgb::Of(s.colour);

    // Labels: glyph pixels of their colour inside their widgets, none outside.
    const ReferenceViewport& vp = shot.viewport();
    const int minGlyphPixels = std::max(20, static_cast<int>(2000 * vp.scale * vp.scale));
    if (!popupShown) {
        EXPECT_GE(shot.CountNear(540, 1260, 560, 200, Rgb::Of(kDarkText)), minGlyphPixels)
            << "\"Hello!\"";
        EXPECT_GE(shot.CountNear(540, 660, 560, 180, Rgb::Of(kWhite)), minGlyphPixels)
            << "\"Popup\"";
        EXPECT_GE(shot.CountNear(540, 960, 860, 130, Rgb::Of(kWhite)), minGlyphPixels)
            << "\"Taps: 0\"";
    } else {
        EXPECT_GE(shot.CountNear(540, 1160, 860, 140, Rgb::Of(kWhite)), minGlyphPixels)
            << "\"Hi there!\"";
    }
    EXPECT_EQ(shot.CountNear(540, 1650, 1000, 300, Rgb::Of(kWhite)), 0) << "stray white";

    // Bars: what lies beside (or above and below) the 9:16 stage stays black.
    auto bar = [&](int x, int y, const char* where) {
        EXPECT_TRUE(shot.Pixel(x, y).Near(Rgb{0, 0, 0}, 2)) << where << ": " << shot.Pixel(x, y);
    };
    const int w = shot.width(), h = shot.height();
    if (vp.offsetX >= 4) {
        bar(static_cast<int>(vp.offsetX / 2), h / 2, "left bar");
        bar(w - 1 - static_cast<int>(vp.offsetX / 2), h / 2, "right bar");
    }
    if (vp.offsetY >= 4) {
        bar(w / 2, static_cast<int>(vp.offsetY / 2), "top bar");
        bar(w / 2, h - 1 - static_cast<int>(vp.offsetY / 2), "bottom bar");
    }
}

Rgb Mix(uint32_t under, uint32_t over, float alpha) {
    const Rgb a = Rgb::Of(under), b = Rgb::Of(over);
    auto m = [&](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * alpha)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

struct WindowSize {
    int w, h;
};
void PrintTo(const WindowSize& s, std::ostream* os) {
    *os << s.w << "x" << s.h;
}

class PlaceholderWindow : public DesktopAppTest,
                          public ::testing::WithParamInterface<WindowSize> {};

// The real window at three shapes: exactly 9:16, wider (bars left and right) and taller (bars
// above and below). The popup is checked hidden, half faded in (its group's alpha blends it
// over the background) and shown.
TEST_P(PlaceholderWindow, DrawsEveryWidgetInItsColourWhereItStands) {
    ASSERT_NO_FATAL_FAILURE(Launch(GetParam().w, GetParam().h));
    if (IsSkipped()) return;
    Frames(30);
    {
        Screenshot shot(SaveScreenshot("hidden.png"));
        ASSERT_TRUE(shot.ok());
        int w = 0, h = 0;
        window->OutputSize(&w, &h);
        EXPECT_EQ(shot.width(), w);
        EXPECT_EQ(shot.height(), h);
        ExpectPlaceholder(shot, false);
    }

    auto* view = engine().FindObjectOfType<PlaceholderView>();
    ASSERT_NE(view, nullptr);
    view->ShowPopup(true);
    Frames(6);  // about half of the 0.2 s fade
    const float alpha = view->popup->alpha;
    ASSERT_GT(alpha, 0.2f);
    ASSERT_LT(alpha, 0.95f);
    {
        Screenshot shot(SaveScreenshot("fading.png"));
        const Rgb want = Mix(kBackground, kPopup, alpha);
        EXPECT_TRUE(shot.At(120, 960).Near(want, 10))
            << shot.At(120, 960) << ", expected " << want << " at alpha " << alpha;
    }
    Frames(30);
    ExpectPlaceholder(Screenshot(SaveScreenshot("shown.png")), true);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlaceholderWindow,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{800, 700},
                                           WindowSize{450, 900}));

// A toast is drawn over the app (a dark pill low on the screen, with its text) for two
// seconds, then goes.
TEST_F(DesktopAppTest, ToastShowsOverTheAppForTwoSeconds) {
    ASSERT_NO_FATAL_FAILURE(Launch(540, 960));
    if (IsSkipped()) return;
    engine().toasts().Show("No internet connection!");
    Frames(30);
    const Rgb pill = Mix(kBackground, 0x282828, 0.88f);
    {
        Screenshot shot(SaveScreenshot("toast.png"));
        const ReferenceViewport& vp = shot.viewport();
        EXPECT_GE(shot.CountNear(540, 260, 700, 100, pill, 12),
                  static_cast<int>(20000 * vp.scale * vp.scale))
            << "the pill";
        EXPECT_GE(shot.CountNear(540, 260, 700, 60, Rgb::Of(kWhite)),
                  static_cast<int>(1000 * vp.scale * vp.scale))
            << "its text";
        ExpectPlaceholder(shot, false);  // the rest of the view is untouched
    }
    Frames(100);  // 2.2 s in all
    Screenshot gone(SaveScreenshot("after-toast.png"));
    EXPECT_EQ(gone.CountNear(540, 260, 700, 100, pill, 12), 0);
    EXPECT_TRUE(gone.At(540, 260).Near(Rgb::Of(kBackground)));
}

// The app's own desktop loop, as `glyphie --scene Placeholder --window 800x700 --frames 30
// --screenshot FILE` runs it: the window opens, the frames run and the picture is saved.
TEST_F(DesktopAppTest, RunnerSavesTheScreenshotAfterItsFrames) {
    ASSERT_NO_FATAL_FAILURE(OpenWindow(320, 240));
    if (IsSkipped()) return;
    window.reset();  // the runner opens its own
    AppOptions o = Options(800, 700, "Placeholder");
    o.frames = 30;
    o.screenshot = shots / "runner.png";
    const size_t logAt = Log::MemorySize();
    EXPECT_EQ(AppRunner::Run(o), 0);
    EXPECT_TRUE(Log::Contains("Screenshot saved: " + o.screenshot, logAt));
    Screenshot shot(o.screenshot);
    ASSERT_TRUE(shot.ok());
    EXPECT_EQ(shot.width(), 800);
    EXPECT_EQ(shot.height(), 700);
    ExpectPlaceholder(shot, false);
}

// A clip decoded by FFmpeg into a raw image in the real window: its colour shows where the
// image stands; once the target texture is cleared, the scene under it shows again.
TEST_F(DesktopAppTest, DecodedClipShowsInTheWindowAndClearsToTransparent) {
    const MediaClips& clips = MediaClips::Get();
    ASSERT_EQ(clips.error, "");
    ASSERT_NO_FATAL_FAILURE(Launch(540, 960));
    if (IsSkipped()) return;

    GameObject* go = GameObject::Create("Video");
    go->rectTransform()->SetSizeDelta({600, 900});
    auto* player = go->AddComponent<VideoPlayer>();
    player->source = VideoSource::Url;
    player->url = "file://" + clips.redMp4;  // H.264 picture, AAC sound to the mixer
    go->AddComponent<RawImage>()->texture = player->targetTexture;
    player->Play();
    auto presented = [&] {
        auto* d = dynamic_cast<VideoPlaybackDesktop*>(player->backend());
        return d && d->framesPresented() > 0;
    };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!presented() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Frame();
    }
    ASSERT_TRUE(presented()) << "the desktop back-end never presented a picture";
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(player->backend()->hasAudio());
    {
        Screenshot shot(SaveScreenshot("clip.png"));
        EXPECT_TRUE(shot.At(540, 960).Near(Rgb{255, 0, 0}, 24)) << shot.At(540, 960);
        EXPECT_TRUE(shot.At(300, 1350).Near(Rgb{255, 0, 0}, 24)) << shot.At(300, 1350);
        EXPECT_TRUE(shot.At(60, 1860).Near(Rgb::Of(kBackground))) << "outside the picture";
    }
    player->Stop();
    player->ClearTexture();
    Frame();
    ExpectPlaceholder(Screenshot(SaveScreenshot("cleared.png")), false);
}

}  // namespace
