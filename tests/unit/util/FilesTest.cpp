/*
 * Runs the file helpers against real folders, each test in a TempDir of its own, from creating the
 * data folder to reading, replacing and failing to write files. Folder listings taken around the
 * writes show whether a temporary file stayed behind. The last test works on process-wide
 * environment variables instead, and so has to put them back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/Files.h"
#include "unit/util/FileSizeLimit.h"
#include "unit/util/TempDir.h"

namespace {

TEST(Files, ConstructorCreatesNestedFolderAndPathsAreInsideIt) {
    TempDir tmp;
    Files files(tmp / "a/b/data");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "a/b/data"));
    EXPECT_EQ(files.DataDir(), tmp / "a/b/data");
    EXPECT_EQ(files.PathOf("prefs.json"), tmp / "a/b/data/prefs.json");
}

TEST(Files, WriteReplacesAndReadsBackBinaryBytes) {
    TempDir tmp;
    const std::string path = tmp / "blob";
    // The length is given because the string holds a zero byte, at which a plain C string would
    // end: 3 + 1 + 3 + 1 + 1 = 9 bytes.
    const std::string first("one\0two\n\xff", 9);
    std::string error;
    ASSERT_TRUE(Files::WriteAllBytes(path, first, &error)) << error;
    EXPECT_EQ(Files::ReadAllBytes(path), first);

    const std::string big(200000, 'x');  // more than one read buffer
    ASSERT_TRUE(Files::WriteAllBytes(path, big.data(), big.size()));
    EXPECT_EQ(Files::ReadAllBytes(path), big);
    ASSERT_TRUE(Files::WriteAllBytes(path, ""));
    EXPECT_EQ(Files::ReadAllBytes(path), "");
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"blob"});
}

TEST(Files, ExistsAndReadOfMissingOrFolder) {
    TempDir tmp;
    EXPECT_TRUE(Files::Exists(tmp.Path()));
    EXPECT_FALSE(Files::Exists(tmp / "nope"));
    EXPECT_EQ(Files::ReadAllBytes(tmp / "nope"), std::nullopt);
    // A folder exists for Exists but has no bytes to read, so reading it gives nullopt just like a
    // missing path.
    EXPECT_EQ(Files::ReadAllBytes(tmp.Path()), std::nullopt);
}

// One row of the failure table. setUp is a function rather than a path because each row gets a
// fresh TempDir, which exists only once the loop reaches it.
struct WriteFailure {
    const char* name;
    // Prepares tmp and returns the target path to write.
    std::function<std::string(TempDir&)> setUp;
    // Only a row above the cap fails through its size; the 100-byte rows must fail for their own
    // reason.
    size_t bytes;        // the file-size cap is 4096
    const char* reason;  // strerror text expected in the error
};

// Each failure happens at a different stage: creating the temporary file, writing it, renaming
// it. In every case the target keeps its content and nothing is left behind.
TEST(Files, WriteFailureLeavesTargetAndNoTemporaryFile) {
    const std::vector<WriteFailure> cases = {
        {"missing folder", [](TempDir& t) { return t / "absent/file"; }, 100,
         std::strerror(ENOENT)},
        {"target is a folder",
         [](TempDir& t) {
             std::filesystem::create_directory(t / "target");
             // The file inside lets the test see that the folder's content survived the failed
             // write.
             Files::WriteAllBytes(t / "target/inside", "keep");
             return t / "target";
         },
         100, std::strerror(EISDIR)},
        {"write cut short",
         [](TempDir& t) {
             Files::WriteAllBytes(t / "target", "old");
             return t / "target";
         },
         10000, std::strerror(EFBIG)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const std::string path = c.setUp(tmp);
        // Taken after setUp, so it includes the target that setUp made and any entry added later
        // is a leftover.
        const auto before = tmp.Entries();

        std::string error;
        bool ok;
        {
            // The cap holds for the whole process, so it ends with this block; the next row's
            // setUp then writes without it.
            FileSizeLimit limit(4096);
            const std::string bytes(c.bytes, 'n');
            ok = Files::WriteAllBytes(path, bytes, &error);
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(tmp.Entries(), before);
        // A target in a missing folder matches neither branch, as there is no content to compare.
        if (std::filesystem::is_directory(path)) {
            EXPECT_EQ(Files::ReadAllBytes(path + "/inside"), "keep");
        } else if (Files::Exists(path)) {
            EXPECT_EQ(Files::ReadAllBytes(path), "old");
        }
    }
}

TEST(Files, DefaultDataDirFollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied before the first setenv, which may invalidate the pointers that getenv returned.
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", "/x/data", 1);
    setenv("HOME", "/home/kid", 1);
    EXPECT_EQ(Files::DefaultDataDir(), "/x/data/glyphie-abc");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Files::DefaultDataDir(), "/home/kid/.local/share/glyphie-abc");
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(Files::DefaultDataDir(), "/home/kid/.local/share/glyphie-abc");

    // The old pointers now only tell whether a variable was set at all; one that was not is
    // removed again rather than left with a value.
    oldXdg ? setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
