// The app holds its data folder from Start to Quit: a second App on the same folder in the same
// process (as the flow runner's restart makes one) starts only once the first has quit.
#include <gtest/gtest.h>

#include <string>

#include "app/lib/App.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "unit/util/TempDir.h"

namespace {
AppOptions OnFolder(const std::string& dataDir) {
    AppOptions o;
    o.headless = true;
    o.dataDir = dataDir;
    o.content = std::string(GLYPHIE_SOURCE_DIR) + "/assets";
    o.seed = 1;
    o.seedGiven = true;
    o.now = "2026-12-16T13:00:00";
    return o;
}
}  // namespace

TEST(DataFolderHoldTest, ASecondAppStartsOnlyAfterTheFirstQuits) {
    Log::SetStderr(false);
    TempDir dir;
    const std::string data = dir / "data";
    App first(OnFolder(data));
    std::string error;
    ASSERT_TRUE(first.Start(&error)) << error;
    first.RunFrames(5);
    first.engine().store().SetInt("rate", 5);

    {
        App second(OnFolder(data));
        EXPECT_FALSE(second.Start(&error));
        EXPECT_EQ(error, "the data folder " + data +
                             " is in use by another copy of the app that is still running");
    }
    EXPECT_EQ(first.engine().store().GetInt("rate"), 5);  // the refused one changed nothing

    first.Quit();  // a restart: the store is flushed, then the folder is let go
    App again(OnFolder(data));
    ASSERT_TRUE(again.Start(&error)) << error;
    EXPECT_EQ(again.engine().store().GetInt("rate"), 5);
    again.Quit();
    Log::SetStderr(true);
}
