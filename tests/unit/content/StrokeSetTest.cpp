/*
 * Checks how the stroke file for traced letters is parsed and what happens when it is faulty. The
 * shipped asset must parse without a fault; the fault cases then take that same asset as JSON,
 * damage one letter in memory and pass the dumped text to StrokeSet::Parse. What comes back is
 * judged by the fault messages and by how many letters are left. The last test goes through
 * StrokeSet::Load with a temporary directory and looks for the faults in the log instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/StrokeSet.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "unit/util/TempDir.h"

namespace {
const std::string kAssets = std::string(GLYPHIE_SOURCE_DIR) + "/assets";

// Parses the asset anew on each call, so an edit made for one case cannot carry over into the
// next.
nlohmann::json RealJson() {
    return nlohmann::json::parse(*Files::ReadAllBytes(kAssets + "/" + StrokeSet::kFileName));
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}
}  // namespace

TEST(StrokeSetTest, TheShippedStrokesHoldEveryLetterInsideTheBox) {
    std::vector<std::string> faults;
    auto set =
        StrokeSet::Parse(*Files::ReadAllBytes(kAssets + "/" + StrokeSet::kFileName), &faults);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
    // The later counts are taken from this one: one faulty letter leaves 51 and two leave 50, so a
    // change to the alphabet has to be followed there too.
    EXPECT_EQ(set->Count(), 52);
    for (const std::string& letter : StrokeSet::Letters()) {
        const auto* strokes = set->Of(letter);
        ASSERT_NE(strokes, nullptr) << letter;
    }
    // Writing order: the first stroke of A starts at its top and goes down to the left.
    const auto& a = set->Of("A")->front();
    // In the stroke box y grows downwards, unlike the reference space of the desktop tests, so a
    // smaller y is nearer the top.
    EXPECT_LT(a.front().y, a.back().y);
    EXPECT_GT(a.front().x, a.back().x);
    EXPECT_EQ(set->Of("A")->size(), 3u);
    EXPECT_EQ(set->Of("i")->size(), 2u);
    // A character outside the set gives null, not an empty list of strokes.
    EXPECT_EQ(set->Of("?"), nullptr);
}

// A faulty letter is left out with a message naming it; the others stay.
TEST(StrokeSetTest, AFaultyLetterIsLeftOutAndNamed) {
    using Json = nlohmann::json;
    struct Case {
        const char* what;
        std::function<void(Json&)> edit;
        const char* letter;  // left out
        const char* message;
    };
    const Case cases[] = {
        {"missing", [](Json& j) { j["letters"].erase("Q"); }, "Q", "strokes.json: Q: missing"},
        {"no strokes", [](Json& j) { j["letters"]["b"] = Json::array(); }, "b",
         "strokes.json: b: has no strokes"},
        {"five strokes",
         [](Json& j) {
             // Copies of E's own first stroke are valid strokes, so the number of strokes is what
             // the parser has to object to.
             for (int i = 0; i < 2; ++i) j["letters"]["E"].push_back(j["letters"]["E"][0]);
         },
         "E", "strokes.json: E: more than 4 strokes"},
        {"one point",
         [](Json& j) {
             // Messages count strokes from 1, so index 1 here is reported as "stroke 2".
             j["letters"]["A"][1] = Json::array({Json::array({0.5, 0.1})});
         },
         "A", "strokes.json: A: stroke 2: fewer than two points"},
        {"outside",
         [](Json& j) {
             j["letters"]["z"][0][0] = Json::array({1.2, 0.5});
         },
         "z", "strokes.json: z: stroke 1: point (1.2, 0.5) is outside the box"},
        {"negative", [](Json& j) { j["letters"]["M"][0][1][1] = -0.01; }, "M",
         "is outside the box"},
        {"not a pair", [](Json& j) { j["letters"]["o"][0][3] = Json::array({0.5}); }, "o",
         "strokes.json: o: stroke 1: a point is not [x, y]"},
        {"text", [](Json& j) { j["letters"]["K"][0][0][0] = "0.3"; }, "K", "a point is not [x, y]"},
    };
    for (const Case& c : cases) {
        Json j = RealJson();
        c.edit(j);
        std::vector<std::string> faults;
        auto set = StrokeSet::Parse(j.dump(), &faults);
        // One damaged letter must give one fault and not a string of follow-on messages. The
        // assertion also ends the test before faults[0] is read from an empty list.
        ASSERT_EQ(faults.size(), 1u) << c.what << "\n" << Joined(faults);
        EXPECT_NE(faults[0].find(c.message), std::string::npos) << c.what << ": " << faults[0];
        EXPECT_NE(faults[0].find("its tracing is hidden"), std::string::npos) << faults[0];
        EXPECT_FALSE(set->Has(c.letter)) << c.what;
        EXPECT_EQ(set->Count(), 51) << c.what;
    }
}

// A file that cannot be used at all hides every letter's tracing, and says so once.
TEST(StrokeSetTest, AnUnusableFileHidesEveryLetter) {
    // NaN has no spelling in JSON and nlohmann would dump it as null, so it is put into the text
    // after dumping. This needs a stroke in the asset that starts with the point [0.5, 0.12];
    // without one, find returns npos and replace throws std::out_of_range.
    const std::string nan = [] {
        std::string t = RealJson().dump();
        const std::string first = "[[0.5,0.12]";
        t.replace(t.find(first), first.size(), "[[NaN,0.12]");
        return t;
    }();
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {nan, "not a JSON object"},
        {R"({"format": "glyphie-strokes", "version": 2, "letters": {}})", "version 1"},
        {R"({"format": "strokes", "version": 1, "letters": {}})", "not format \"glyphie-strokes\""},
        {R"({"format": "glyphie-strokes", "version": 1, "letters": []})", "no letters"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> faults;
        auto set = StrokeSet::Parse(c.text, &faults);
        // The NaN case holds the whole stroke file, so the failure text is cut to 60 characters.
        ASSERT_EQ(faults.size(), 1u) << c.text.substr(0, 60);
        EXPECT_NE(faults[0].find(c.message), std::string::npos) << faults[0];
        EXPECT_EQ(set->Count(), 0);
    }
}

TEST(StrokeSetTest, LoadLogsEachFaultAsAnError) {
    Log::SetStderr(false);
    TempDir dir;
    // Marks where this test's log lines begin, so that lines from earlier tests cannot satisfy the
    // checks below.
    const size_t from = Log::MemorySize();
    // The directory is still empty: Load must hand back a usable set without letters, not null.
    auto none = StrokeSet::Load(dir.Path());
    EXPECT_EQ(none->Count(), 0);
    EXPECT_TRUE(Log::Contains("strokes.json: cannot be read at " + dir.Path(), from));

    nlohmann::json j = RealJson();
    j["letters"].erase("W");
    // An emptied stroke counts as having fewer than two points, the same fault as a single point.
    j["letters"]["g"][1] = nlohmann::json::array();
    std::filesystem::create_directories(dir / "drawing");
    ASSERT_TRUE(Files::WriteAllBytes(dir / "drawing/strokes.json", j.dump()));
    auto set = StrokeSet::Load(dir.Path());
    EXPECT_EQ(set->Count(), 50);
    EXPECT_TRUE(Log::Contains("strokes.json: W: missing; its tracing is hidden", from));
    EXPECT_TRUE(Log::Contains("strokes.json: g: stroke 2: fewer than two points", from));
    Log::SetStderr(true);
}
