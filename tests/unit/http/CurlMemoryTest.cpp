// The memory libcurl is given: every block keeps its bytes through any growth or shrinking,
// across the size at which blocks get mappings of their own, and a large block's pages leave
// the process with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/CurlLibrary.h"
#include "platform/ProcessStats.h"

namespace {

using Memory = CurlLibrary::Memory;

// Either side of the size at which a block is mapped rather than taken from malloc.
const std::vector<size_t> kSizes = {0,
                                    1,
                                    4000,
                                    Memory::kOwnMappingBytes - 17,
                                    Memory::kOwnMappingBytes - 16,
                                    Memory::kOwnMappingBytes,
                                    3 * 1024 * 1024 + 5};

void Fill(void* p, size_t n, unsigned seed) {
    auto* b = static_cast<unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(i * 31 + seed);
}

bool Holds(const void* p, size_t n, unsigned seed) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i] != static_cast<unsigned char>(i * 31 + seed)) return false;
    return true;
}

TEST(CurlMemoryTest, BlocksKeepTheirBytesThroughEveryResize) {
    for (size_t from : kSizes) {
        for (size_t to : kSizes) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            void* p = Memory::Malloc(from);
            ASSERT_NE(p, nullptr);
            Fill(p, from, 7);
            void* q = Memory::Realloc(p, to);
            ASSERT_NE(q, nullptr);
            EXPECT_TRUE(Holds(q, std::min(from, to), 7));
            Fill(q, to, 9);  // the whole new size is writable
            Memory::Free(q);
        }
    }
    Memory::Free(nullptr);
    void* grown = Memory::Realloc(nullptr, 100);
    ASSERT_NE(grown, nullptr);
    Memory::Free(grown);
}

TEST(CurlMemoryTest, ZeroedAndCopiedBlocksOfEverySize) {
    for (size_t size : kSizes) {
        SCOPED_TRACE(size);
        // A dirty block of the same size first, so that a reused one would show.
        void* dirty = Memory::Malloc(size);
        Fill(dirty, size, 3);
        Memory::Free(dirty);
        auto* zeroed = static_cast<unsigned char*>(Memory::Calloc(1, size));
        ASSERT_NE(zeroed, nullptr);
        size_t nonZero = 0;
        for (size_t i = 0; i < size; ++i) nonZero += zeroed[i] != 0;
        EXPECT_EQ(nonZero, 0u);
        Memory::Free(zeroed);

        std::string text(size, 'a');
        char* copy = Memory::Strdup(text.c_str());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(std::string(copy), text);
        Memory::Free(copy);
    }
    EXPECT_EQ(Memory::Calloc(SIZE_MAX / 2, 4), nullptr);
    EXPECT_EQ(Memory::Malloc(SIZE_MAX - 4), nullptr);
}

TEST(CurlMemoryTest, AFreedReceiveBufferLeavesTheProcess) {
    // As in the app, freeing one large block raises malloc's own mapping threshold above the
    // size of a receive buffer, so a buffer taken from malloc would stay resident once freed.
    std::free(std::malloc(4 * 1024 * 1024));
    constexpr size_t kBuffer = 1024 * 1024;
    const long before = ProcessStats::StatusKb("RssAnon");
    void* p = Memory::Malloc(kBuffer);
    ASSERT_NE(p, nullptr);
    std::memset(p, 1, kBuffer);
    const long filled = ProcessStats::StatusKb("RssAnon");
    Memory::Free(p);
    const long after = ProcessStats::StatusKb("RssAnon");
    EXPECT_GE(filled - before, 900);
    EXPECT_LE(after - before, 100) << "filled " << filled - before << " kB";
}

}  // namespace
