#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"

// The in-memory log keeps only the newest lines, but a position taken before old lines were
// dropped still finds everything written after it.
TEST(LogTest, MemoryIsBoundedAndPositionsSurviveDroppedLines) {
    Log::ClearMemory();
    Log::SetStderr(false);
    Log::Error("first");
    const size_t mark = Log::MemorySize();
    for (int i = 0; i < 150000; ++i) Log::Info("line " + std::to_string(i));
    Log::Error("needle");

    EXPECT_EQ(Log::MemorySize(), 150002u);
    EXPECT_LE(Log::Memory().size(), 100000u);
    EXPECT_FALSE(Log::Contains("first", 0));  // dropped
    EXPECT_TRUE(Log::Contains("needle", mark));
    auto since = Log::MemorySince(Log::MemorySize() - 2);
    ASSERT_EQ(since.size(), 2u);
    EXPECT_EQ(since[0].text, "line 149999");
    EXPECT_EQ(since[1].text, "needle");
    EXPECT_TRUE(Log::MemorySince(Log::MemorySize()).empty());

    Log::SetStderr(true);
    Log::ClearMemory();
}
