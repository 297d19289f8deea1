// The one reader of stored and fetched JSON, and every reader that goes through it, on
// documents nested far deeper than anything the app writes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/ContentPack.h"
#include "framework/Base64.h"
#include "framework/DataManager.h"
#include "platform/Files.h"
#include "platform/JsonReader.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/services/local/LocalNotifications.h"
#include "platform/services/local/LocalRemoteConfig.h"
#include "unit/util/TempDir.h"

namespace {

using Json = nlohmann::ordered_json;

// Wraps inner in that many arrays, so Nested(2) is [[1]]; any nesting of inner itself comes on
// top.
std::string Nested(int levels, const std::string& inner = "1") {
    return std::string(static_cast<size_t>(levels), '[') + inner +
           std::string(static_cast<size_t>(levels), ']');
}

// 150,000 levels: dumping or copying it once recursed a level at a time and overflowed.
const std::string& Deep() {
    // Built once, 300,001 characters long, and handed out by reference so that callers share it.
    static const std::string deep = Nested(150000);
    return deep;
}

}  // namespace

TEST(JsonReaderTest, NestingIsCountedOutsideStringsOnly) {
    struct Case {
        std::string text;
        int depth;  // the least limit the text passes
    };
    // Objects and arrays both count: the third row opens an object, an array, an object and an
    // array, hence 4. In the sixth, the escaped backslash leaves the quote after it free to close
    // the string, so the {} is a real second level.
    const Case cases[] = {
        {"1", 0},
        {"[]", 1},
        {R"({"a":[{"b":[]}]})", 4},
        {R"(["[[[[", "{{{{"])", 1},
        {R"(["\"[[[[", "\\", {}])", 2},  // an escaped quote does not end the string
        {Nested(64), 64},
        {Nested(65), 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        // Each depth is tested from both sides: the text passes at its own limit and is too deep
        // for one less. Depth 0 has no lower limit to try.
        EXPECT_FALSE(JsonReader::Deeper(c.text, c.depth));
        EXPECT_TRUE(c.depth == 0 || JsonReader::Deeper(c.text, c.depth - 1));
    }
    EXPECT_TRUE(JsonReader::Parse(Nested(JsonReader::kMaxDepth)));
    std::string why;
    // The limit itself is still accepted; 65 levels are the first to be refused.
    EXPECT_FALSE(JsonReader::Parse(Nested(JsonReader::kMaxDepth + 1), &why));
    EXPECT_EQ(why, "nested deeper than 64 levels");
    // Shallow enough for the depth check, so this message comes from the parser itself.
    EXPECT_FALSE(JsonReader::Parse(R"({"a":)", &why));
    EXPECT_NE(why.find("parse error"), std::string::npos) << why;
    EXPECT_FALSE(JsonReader::Parse("[1e999]", &why));  // out_of_range, not a crash
}

TEST(JsonReaderTest, WholeNumbersWrittenAsFloatsAreInts) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // The rows sit on both sides of int's bounds. The least int is spelled as a subtraction
    // because 2147483648 does not fit an int before the minus applies. 18446744073709551615 is the
    // largest unsigned 64-bit number, which a narrowing without a range check would turn into -1.
    const Case cases[] = {
        {"40", 40},
        {"40.0", 40},
        {"-3.0", -3},
        {"4e1", 40},
        {"2147483647", 2147483647},
        {"2147483647.0", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"40.5", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649.0", std::nullopt},
        {"18446744073709551615", std::nullopt},
        {"1e300", std::nullopt},
        {"true", std::nullopt},
        {"\"4\"", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JsonReader::ToInt(Json::parse(c.text)), c.value);
        // The same rows go through the unordered type too, since ordered_json and json are
        // distinct types and ToInt must take both.
        EXPECT_EQ(JsonReader::ToInt(nlohmann::json::parse(c.text)), c.value);
    }
}

TEST(JsonReaderTest, DescriptionsNeverDumpStructures) {
    // Only direct items count: 1, [2,[3]] and 4 make three, whatever they hold.
    EXPECT_EQ(JsonReader::Describe(Json::parse("[1,[2,[3]],4]")), "an array of 3 items");
    EXPECT_EQ(JsonReader::Describe(Json::parse(R"({"a":{"b":1}})")), "an object of 1 member");
    EXPECT_EQ(JsonReader::Describe(Json(true)), "true");
    EXPECT_EQ(JsonReader::Describe(Json(2.5)), "2.5");
    // Long strings are cut to 40 characters, with the dots outside the closing quote to tell a cut
    // from text that ends in dots.
    EXPECT_EQ(JsonReader::Describe(Json(std::string(100, 'x'))),
              "\"" + std::string(40, 'x') + "\"...");
}

// Every reader of a file or an answer, handed a member nested 150,000 levels deep: refused or
// skipped with a message, never a crash.
TEST(JsonReaderTest, EveryReaderRefusesADeepDocument) {
    // Quiets only stderr; the log kept in memory still gets the messages, and the check at the end
    // reads them there. It is switched back on as the last step because the setting outlives this
    // test.
    Log::SetStderr(false);
    const std::string deepMember = R"({"url":"https://example.com/","deep":)" + Deep() + "}";
    const size_t mark = Log::MemorySize();
    TempDir dir;

    std::string error;
    EXPECT_FALSE(Settings::Parse(deepMember, "settings.json", &error));
    EXPECT_EQ(error,
              "settings.json: settings file is not valid JSON (nested deeper than 64 levels)");
    EXPECT_FALSE(ContentPack::Parse(deepMember, dir.Path(), &error));
    EXPECT_EQ(error, "content.json: nested deeper than 64 levels");
    EXPECT_FALSE(LocalRemoteConfig::ParseDocument(deepMember));
    std::string why;
    // Encoded first, so that the refusal comes from the JSON inside and not from the Base64 around
    // it.
    EXPECT_FALSE(DataManager::DecodeStored(Base64::Encode(deepMember), &why));
    EXPECT_EQ(why, "nested deeper than 64 levels");

    ASSERT_TRUE(Files::WriteAllBytes(dir / "prefs.json", deepMember));
    KeyValueStore store(dir / "prefs.json");
    EXPECT_TRUE(store.Keys().empty());
    // The refused file is set aside byte for byte, so the store starts empty without destroying
    // what was there.
    EXPECT_EQ(Files::ReadAllBytes(dir / "prefs.json.corrupt-1"), deepMember);

    // Here the deep part sits in the very member the reader wants, so an empty Pending() shows
    // that the document was refused.
    const std::string pending = R"({"channels":[],"pending":)" + Deep() + "}";
    ASSERT_TRUE(Files::WriteAllBytes(dir / "notifications.json", pending));
    LocalNotifications notifications(dir / "notifications.json", false);
    EXPECT_TRUE(notifications.Pending().empty());
    // Searching from mark leaves out anything logged before this test.
    EXPECT_TRUE(Log::Contains("does not parse (nested deeper than 64 levels)", mark));
    Log::SetStderr(true);
}
