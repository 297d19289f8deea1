// The download's file: hashed behind its writes, whatever the size of the pieces the transfer
// hands over, and put in place only with the declared size and hash.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/DownloadFile.h"
#include "platform/Files.h"
#include "unit/util/FileSizeLimit.h"
#include "unit/util/TempDir.h"

namespace {

std::string Body(size_t size) {
    std::mt19937 gen(11);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(gen());
    return out;
}

TEST(DownloadFileTest, TheHashIsThatOfEveryByteWrittenInAnyPieces) {
    struct Case {
        const char* name;
        size_t size;
        std::vector<size_t> pieces;  // taken in turn
    };
    // Pieces smaller than, equal to and larger than the hasher's reads; over the 4 MB at which
    // writeback starts; pieces gathered into writes, some of them straddling one write and the
    // next, or larger than a write while smaller ones wait; an empty body.
    const std::vector<Case> cases = {
        {"one-byte pieces", 3000, {1}},
        {"odd pieces", 700001, {4099}},
        {"whole read buffers", 1024 * 1024, {64 * 1024}},
        {"large pieces past writeback", 9 * 1024 * 1024 + 5, {1 << 20}},
        {"libcurl's pieces", 3 * 1024 * 1024 + 7, {16 * 1024}},
        {"large pieces among small ones", 2 * 1024 * 1024 + 3, {100, 300000, 16384, 262044, 7}},
        {"empty", 0, {1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string body = Body(c.size);
        const std::string target = dir / "clip.mp4";
        DownloadFile file;
        std::string error;
        ASSERT_TRUE(file.Open(target, &error)) << error;
        for (size_t at = 0, i = 0; at < body.size(); i = (i + 1) % c.pieces.size()) {
            const size_t n = std::min(c.pieces[i], body.size() - at);
            ASSERT_TRUE(file.Write(body.data() + at, n, &error));
            at += n;
        }
        ASSERT_TRUE(
            file.Seal(static_cast<long long>(body.size()), DownloadFile::Sha256Hex(body), &error))
            << error;
        ASSERT_TRUE(file.Place(&error)) << error;
        EXPECT_EQ(Files::ReadAllBytes(target), body);
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"clip.mp4"});
    }
}

// Small pieces wait in memory for a write of their own: the disk refusing that write, when it
// comes at the end, still fails the file and leaves nothing.
TEST(DownloadFileTest, ADiskThatRefusesTheLastWriteFailsTheFile) {
    TempDir dir;
    const std::string body = Body(5000);
    std::string error;
    {
        FileSizeLimit limit(1024);
        DownloadFile file;
        ASSERT_TRUE(file.Open(dir / "a.mp4", &error)) << error;
        for (size_t at = 0; at < body.size(); at += 1000)
            ASSERT_TRUE(file.Write(body.data() + at, 1000, &error)) << error;
        EXPECT_FALSE(file.Flush(&error));
        EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    }
    error.clear();
    {
        FileSizeLimit limit(1024);
        DownloadFile file;
        ASSERT_TRUE(file.Open(dir / "b.mp4", &error)) << error;
        ASSERT_TRUE(file.Write(body.data(), body.size(), &error)) << error;
        EXPECT_FALSE(
            file.Seal(static_cast<long long>(body.size()), DownloadFile::Sha256Hex(body), &error));
        EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
        EXPECT_FALSE(file.Place(&error));
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
}

TEST(DownloadFileTest, AnotherHashOrALetGoFileLeavesNothing) {
    TempDir dir;
    const std::string body = Body(600000);
    std::string error;
    {
        DownloadFile file;
        ASSERT_TRUE(file.Open(dir / "a.mp4", &error));
        ASSERT_TRUE(file.Write(body.data(), body.size(), &error));
        EXPECT_FALSE(file.Seal(static_cast<long long>(body.size()),
                               DownloadFile::Sha256Hex(body + "x"), &error));
        EXPECT_NE(error.find("does not match"), std::string::npos) << error;
    }
    {
        // Dropped half way, its hasher still reading.
        DownloadFile file;
        ASSERT_TRUE(file.Open(dir / "b.mp4", &error));
        ASSERT_TRUE(file.Write(body.data(), body.size() / 2, &error));
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{});
}

}  // namespace
