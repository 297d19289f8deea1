#include <gtest/gtest.h>

#include "framework/UIManager.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "quiz/ScreenResult.h"
#include "unit/lessons/StoryFixture.h"

namespace {

class ResultSkipTest : public StoryFixture {
  protected:
    ScreenResult* Result() { return engine().FindObjectOfType<ScreenResult>(true); }
    bool SkipShown() {
        Button* skip = Result()->btnSkipVideo.get();
        return skip && skip->gameObject()->activeSelf();
    }
};

}  // namespace

// Skip shows 3 s into the reward clip, but only while the clip is still the child's to skip:
// a clip that ends first, or a screen that closes first, leaves no Skip to appear later.
TEST_F(ResultSkipTest, SkipShowsOnlyWhileTheRewardClipRuns) {
    ScreenResult* result = Result();
    ASSERT_NE(result, nullptr);
    UIManager::Instance()->ShowScreen<ScreenResult>();

    result->ShowWithWinResult(10);
    Seconds(3.1);
    EXPECT_TRUE(SkipShown()) << "the clip still runs";

    struct Case {
        const char* what;
        void (*before)(ScreenResult*);
    };
    const Case cases[] = {
        {"the clip ended first", [](ScreenResult* r) { r->ShowWinContent(); }},
        {"the screen closed first", [](ScreenResult* r) { r->OnHide(); }},
        {"a lose board came first", [](ScreenResult* r) { r->ShowWithLoseResult(); }},
    };
    for (const Case& c : cases) {
        UIManager::Instance()->ShowScreen<ScreenResult>();
        result->ShowWithWinResult(10);
        Seconds(1);
        c.before(result);
        Seconds(2.5);
        EXPECT_FALSE(SkipShown()) << c.what;
        result->OnHide();
        Seconds(0.5);
    }
}
