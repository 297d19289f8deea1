#include <gtest/gtest.h>

#include "drawing/TracingKeys.h"
#include "drawing/TracingProgress.h"
#include "platform/KeyValueStore.h"
#include "unit/util/TempDir.h"

TEST(TracingProgressTest, ALetterIsTracedWithBothFormsAndStaysTracedAfterARestart) {
    TempDir dir;
    const std::string path = dir / "prefs.json";
    {
        KeyValueStore store(path);
        TracingProgress p(store);
        EXPECT_EQ(p.LettersTraced(), 0);
        p.MarkTraced("B");
        EXPECT_TRUE(p.IsTraced("B"));
        EXPECT_FALSE(p.IsTraced("b"));
        EXPECT_FALSE(p.IsLetterTraced('B'));
        p.MarkTraced("b");
        p.MarkTraced("z");
        p.MarkTraced("?");   // not a letter: nothing stored
        p.MarkTraced("Ab");  // nor this
        EXPECT_EQ(store.Keys().size(), 3u);
    }
    KeyValueStore again(path);  // a new run reads what was written out
    TracingProgress p(again);
    EXPECT_TRUE(p.IsLetterTraced('B'));
    EXPECT_FALSE(p.IsLetterTraced('Z'));
    EXPECT_FALSE(p.IsLetterTraced('b'));  // takes the capital
    EXPECT_EQ(p.LettersTraced(), 1);
    EXPECT_EQ(p.FormsTraced(), 3);
    EXPECT_EQ(again.GetInt("traced_B_upper"), 1);
    EXPECT_EQ(again.GetInt("traced_B_lower"), 1);
    EXPECT_EQ(again.GetInt("traced_Z_lower"), 1);
    // Another value under a key is not a trace.
    again.SetInt(TracingKeys::TracedUpper('Q'), 2);
    EXPECT_FALSE(p.IsTraced("Q"));
}
