// The app started on a damaged file at each boundary it reads at start: prefs.json, the stored
// user record, notifications.json, content.json and the settings file. A damaged store is set
// aside (its bytes kept, an earlier copy never overwritten) and the app starts afresh; a record
// it can read as it is (a whole float, a total at int's limit) keeps its progress; a damaged
// pack or settings file is refused at start with a message naming the file and the member, and
// the store is left as it was. Nesting 150,000 levels deep included. Never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "framework/Base64.h"
#include "framework/DataManager.h"
#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "tests/reliability/ChildProcess.h"
#include "unit/util/TempDir.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

const std::string kAssets = std::string(GLYPHIE_SOURCE_DIR) + "/assets";
const std::string kRecord =
    R"({"startTimeString":"12/16/2026 13:00:00","isVibrationOn":false,"isMusicOn":true,)"
    R"("isSoundOn":false,"medal":42,"unclearQuestions":[2,3],"clearedQuestions":[0,1]})";

// The folders of one run; a case damages one of them before the app starts.
struct RunFolders {
    std::string dataDir;
    std::string contentDir = kAssets;
    std::string settings;  // empty: the pack's own settings.json

    std::string Prefs() const { return dataDir + "/prefs.json"; }
    // A copy of the shipped pack to damage.
    void CopyPack(const std::string& into) {
        fs::copy(kAssets, into, fs::copy_options::recursive);
        contentDir = into;
    }
    Json ContentJson() const {
        return Json::parse(*Files::ReadAllBytes(contentDir + "/content.json"));
    }
    void WriteContent(const Json& j) const {
        ASSERT_TRUE(Files::WriteAllBytes(contentDir + "/content.json", j.dump(2)));
    }
};

enum class Outcome { Starts, Refuses };

struct Case {
    const char* name;
    Outcome outcome;
    // Text the app's output must hold: the file and what is wrong with it.
    std::vector<std::string> says;
    std::function<void(RunFolders&, TempDir&)> damage;
    // What must be true of the data folder after the run (beyond "no crash").
    std::function<void(const RunFolders&)> after;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

void WritePrefs(const RunFolders& s, const std::string& text) {
    ASSERT_TRUE(Files::WriteAllBytes(s.Prefs(), text));
}

// prefs.json holding a saved record and another key, with the record's value replaced.
std::string PrefsWithRecord(const Json& record) {
    Json prefs = {{"first_app", 1}, {"rate", 3}, {"DataUser", record}};
    return prefs.dump(2);
}

std::string SavedPrefs() {
    return PrefsWithRecord(Base64::Encode(kRecord));
}

// The record the store holds now, decoded, or an empty object.
Json StoredRecord(const KeyValueStore& store) {
    auto json = DataManager::DecodeStored(store.GetString("DataUser"), nullptr);
    return json ? *json : Json::object();
}

bool IsFresh(const Json& record) {
    return record.value("medal", -1) == 0 &&
           record.value("clearedQuestions", Json()) == Json::array() &&
           record.value("isMusicOn", false) && !record.value("unclearQuestions", Json()).empty();
}

// A damaged prefs.json: set aside whole, a fresh store and record in its place.
Case DamagedPrefs(const char* name, std::string text) {
    return {name,
            Outcome::Starts,
            {"damaged file", "prefs.json", "prefs.json.corrupt-1"},
            [text](RunFolders& s, TempDir&) { WritePrefs(s, text); },
            [text](const RunFolders& s) {
                EXPECT_EQ(Files::ReadAllBytes(s.Prefs() + ".corrupt-1"), text);
                KeyValueStore store(s.Prefs());
                EXPECT_TRUE(IsFresh(StoredRecord(store))) << StoredRecord(store).dump();
            }};
}

// A damaged stored record inside a sound prefs.json: the value kept aside, the other keys kept,
// a fresh record in its place.
Case DamagedRecord(const char* name, Json value) {
    return {name,
            Outcome::Starts,
            {"DataUser", "cannot be decoded", "DataUser.corrupt"},
            [value](RunFolders& s, TempDir&) { WritePrefs(s, PrefsWithRecord(value)); },
            [value](const RunFolders& s) {
                KeyValueStore store(s.Prefs());
                if (value.is_string())
                    EXPECT_EQ(store.GetString("DataUser.corrupt"), value.get<std::string>());
                else
                    EXPECT_EQ(store.GetInt("DataUser.corrupt"), value.get<int>());
                EXPECT_EQ(store.GetInt("first_app"), 1);
                EXPECT_EQ(store.GetInt("rate"), 3);
                EXPECT_TRUE(IsFresh(StoredRecord(store))) << StoredRecord(store).dump();
            }};
}

// 150,000 levels: a dump() or a copy of such a member recursed once a level and overflowed the
// stack at every start.
std::string Deep() {
    return std::string(150000, '[') + std::string(150000, ']');
}

Case Saying(Case c, std::string more) {
    c.says.push_back(std::move(more));
    return c;
}

// A stored record the app reads as it is: progress kept, nothing set aside.
Case KeptRecord(const char* name, std::string recordJson, int medal) {
    return {name,
            Outcome::Starts,
            {},
            [recordJson](RunFolders& s, TempDir&) {
                WritePrefs(s, PrefsWithRecord(Base64::Encode(recordJson)));
            },
            [medal](const RunFolders& s) {
                KeyValueStore store(s.Prefs());
                const Json record = StoredRecord(store);
                EXPECT_EQ(record.value("medal", Json()), Json(medal)) << record.dump();
                EXPECT_TRUE(record.value("medal", Json()).is_number_integer());
                EXPECT_EQ(record.value("clearedQuestions", Json()), Json::parse("[0,1]"));
                EXPECT_FALSE(store.HasKey("DataUser.corrupt"));
                EXPECT_FALSE(fs::exists(s.Prefs() + ".corrupt-1"));
            }};
}

// A record damaged again after an earlier copy was set aside: both copies kept.
Case RecordDamagedTwice() {
    const std::string older = "%%%the first damage%%%";
    const std::string newer = Base64::Encode(R"({"medal":"the second"})");
    return {
        "RecordDamagedTwice",
        Outcome::Starts,
        {"DataUser.corrupt.1"},
        [=](RunFolders& s, TempDir&) {
            Json prefs = {
                {"first_app", 1}, {"rate", 3}, {"DataUser.corrupt", older}, {"DataUser", newer}};
            WritePrefs(s, prefs.dump(2));
        },
        [=](const RunFolders& s) {
            KeyValueStore store(s.Prefs());
            EXPECT_EQ(store.GetString("DataUser.corrupt"), older);
            EXPECT_EQ(store.GetString("DataUser.corrupt.1"), newer);
            EXPECT_TRUE(IsFresh(StoredRecord(store))) << StoredRecord(store).dump();
        }};
}

// prefs.json damaged again after an earlier copy was set aside: the next number, both kept.
Case PrefsDamagedTwice() {
    const std::string older = R"({"first_app":1,"DataUser":"the first)";
    const std::string newer = R"({"first_app":1,"DataUser":"the second)";
    return {"PrefsDamagedTwice",
            Outcome::Starts,
            {"prefs.json.corrupt-2"},
            [=](RunFolders& s, TempDir&) {
                ASSERT_TRUE(Files::WriteAllBytes(s.Prefs() + ".corrupt-1", older));
                WritePrefs(s, newer);
            },
            [=](const RunFolders& s) {
                EXPECT_EQ(Files::ReadAllBytes(s.Prefs() + ".corrupt-1"), older);
                EXPECT_EQ(Files::ReadAllBytes(s.Prefs() + ".corrupt-2"), newer);
                KeyValueStore store(s.Prefs());
                EXPECT_TRUE(IsFresh(StoredRecord(store))) << StoredRecord(store).dump();
            }};
}

// The local notifications' file nested deep: none pending, progress untouched.
Case DeepNotifications() {
    return {"NotificationsNestedDeep",
            Outcome::Starts,
            {"notifications.json does not parse (nested deeper than 64 levels)"},
            [](RunFolders& s, TempDir&) {
                ASSERT_TRUE(Files::WriteAllBytes(s.dataDir + "/notifications.json",
                                                 R"({"channels":[],"pending":)" + Deep() + "}"));
            },
            [](const RunFolders& s) {
                KeyValueStore store(s.Prefs());
                EXPECT_EQ(StoredRecord(store).value("medal", 0), 42);
                EXPECT_TRUE(Json::accept(*Files::ReadAllBytes(s.dataDir + "/notifications.json")));
            }};
}

// A damaged pack: refused at start, naming content.json and the member.
Case DamagedPack(const char* name, std::vector<std::string> says,
                 std::function<void(RunFolders&)> damage) {
    says.insert(says.begin(), "Broken content pack");
    return {name, Outcome::Refuses, says,
            [damage](RunFolders& s, TempDir& tmp) {
                s.CopyPack(tmp / "pack");
                damage(s);
            },
            nullptr};
}

Case DamagedSettings(const char* name, std::vector<std::string> says, std::string text) {
    says.insert(says.begin(), "settings.json");
    return {name, Outcome::Refuses, says,
            [text](RunFolders& s, TempDir& tmp) {
                s.settings = tmp / "settings.json";
                ASSERT_TRUE(Files::WriteAllBytes(s.settings, text));
            },
            nullptr};
}

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        DamagedPrefs("PrefsTruncated", R"({"first_app":1,"DataUser":"eyJtZWRhbCI6)"),
        DamagedPrefs("PrefsEmptyFile", ""),
        DamagedPrefs("PrefsNotAnObject", "[1,2,3]"),
        DamagedPrefs("PrefsBinaryGarbage", std::string("\x7f"
                                                       "ELF\x02\x01\x00\xff\xfe",
                                                       9)),
        // Aborted the app (an uncaught out_of_range) before the fix: at every start.
        DamagedPrefs("PrefsNumberBeyondDouble", R"({"first_app":1,"rate":1e999})"),
        Saying(DamagedPrefs("PrefsNestedDeep", R"({"first_app":1,"deep":)" + Deep() + "}"),
               "nested deeper than 64 levels"),
        PrefsDamagedTwice(),

        DamagedRecord("RecordNotBase64", "%%%not base64%%%"),
        DamagedRecord("RecordNotUtf8", Base64::Encode("{\"startTimeString\":\"\xC3\x28\"}")),
        DamagedRecord("RecordTruncatedJson", Base64::Encode(kRecord.substr(0, 40))),
        DamagedRecord("RecordWrongMemberType", Base64::Encode(R"({"medal":"many"})")),
        DamagedRecord("RecordNumberBeyondInt", Base64::Encode(R"({"medal":3000000000})")),
        DamagedRecord("RecordNotText", 12345),
        Saying(DamagedRecord("RecordNestedDeep",
                             Base64::Encode(R"({"medal":5,"deep":)" + Deep() + "}")),
               "nested deeper than 64 levels"),
        RecordDamagedTwice(),
        // Reset all progress before: a whole number written as a float is that number.
        KeptRecord("RecordMedalWholeFloat",
                   R"({"medal":40.0,"unclearQuestions":[2,3],"clearedQuestions":[0,1.0]})", 40),
        KeptRecord("RecordMedalAtIntsLimit",
                   R"({"medal":2147483647,"unclearQuestions":[2,3],"clearedQuestions":[0,1]})",
                   2147483647),
        DeepNotifications(),

        DamagedPack("PackNotJson", {"content.json: not valid JSON"},
                    [](RunFolders& s) {
                        ASSERT_TRUE(Files::WriteAllBytes(s.contentDir + "/content.json",
                                                         std::string("{\"format\":")));
                    }),
        DamagedPack("PackNestedDeep", {"content.json: nested deeper than 64 levels"},
                    [](RunFolders& s) {
                        std::string text = *Files::ReadAllBytes(s.contentDir + "/content.json");
                        text.insert(text.find('{') + 1, R"("deep":)" + Deep() + ",");
                        ASSERT_TRUE(Files::WriteAllBytes(s.contentDir + "/content.json", text));
                    }),
        DamagedPack("PackFileMissing", {"content.json", "is missing"},
                    [](RunFolders& s) { fs::remove(s.contentDir + "/content.json"); }),
        DamagedPack("PackMemberMissing", {"content.json: questionAsset: missing"},
                    [](RunFolders& s) {
                        Json j = s.ContentJson();
                        j.erase("questionAsset");
                        s.WriteContent(j);
                    }),
        DamagedPack("PackMemberWrongType",
                    {"content.json: screenInGame.answerButtons: must be an integer"},
                    [](RunFolders& s) {
                        Json j = s.ContentJson();
                        j["screenInGame"]["answerButtons"] = "four";
                        s.WriteContent(j);
                    }),
        DamagedPack("PackPictureGone", {"content.json: ", "is missing"},
                    [](RunFolders& s) {
                        const std::string cover =
                            s.ContentJson()["videoAsset"]["dataList"][0]["coverImage"];
                        fs::remove(s.contentDir + "/" + cover);
                    }),
        DamagedPack("PackPathLeavesThePack", {"is not a relative path inside the pack"},
                    [](RunFolders& s) {
                        Json j = s.ContentJson();
                        j["videoAsset"]["dataList"][0]["coverImage"] = "../../etc/passwd";
                        s.WriteContent(j);
                    }),

        DamagedSettings("SettingsNotJson", {"settings file is not valid JSON"}, "{\"url\": "),
        DamagedSettings("SettingsNumberBeyondDouble", {"settings file is not valid JSON"},
                        R"({"url":"http://127.0.0.1:8765/","retries":1e999})"),
        DamagedSettings("SettingsNestedDeep",
                        {"settings file is not valid JSON (nested deeper than 64 levels)"},
                        R"({"url":"https://example.com/","deep":)" + Deep() + "}"),
        DamagedSettings("SettingsNestedValue", {"\"url\" must be a string, a number or true/false"},
                        R"({"url":{"a":1}})"),
        DamagedSettings("SettingsUrlMissing", {"\"url\": missing"}, R"({"packageId":"x"})"),
        DamagedSettings("SettingsUrlNotHttps", {"\"url\"", "https://"},
                        R"({"url":"http://example.com/"})"),
        {"SettingsFileMissing",
         Outcome::Refuses,
         {"settings file is missing"},
         [](RunFolders& s, TempDir& tmp) { s.settings = tmp / "no-settings.json"; },
         nullptr},
    };
    return cases;
}

class BadInputTest : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(BadInputTest, StartsAfreshOrRefusesClearlyNeverCrashes) {
    const Case& c = GetParam();
    TempDir tmp;
    RunFolders s;
    s.dataDir = tmp / "data";
    fs::create_directories(s.dataDir);
    WritePrefs(s, SavedPrefs());
    c.damage(s, tmp);
    if (HasFatalFailure()) return;
    const auto before = Files::ReadAllBytes(s.Prefs());

    std::vector<std::string> args = {GLYPHIE_APP,  "--headless", "--frames",  "30",
                                     "--seed",     "1",          "--now",     "2026-12-16T13:00:00",
                                     "--data-dir", s.dataDir,    "--content", s.contentDir};
    if (!s.settings.empty()) args.insert(args.end(), {"--settings", s.settings});
    const std::string out = tmp / "out.txt", err = tmp / "err.txt";
    ChildProcess app;
    ASSERT_TRUE(app.Start(args, err, out));
    const int status = app.Wait(std::chrono::seconds(120));
    const std::string output =
        Files::ReadAllBytes(out).value_or("") + Files::ReadAllBytes(err).value_or("");

    for (const char* crash : {"AddressSanitizer", "LeakSanitizer",
                              "runtime error:", "terminate called", "Segmentation fault"})
        EXPECT_EQ(output.find(crash), std::string::npos) << output;
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << output;
    EXPECT_EQ(WEXITSTATUS(status), c.outcome == Outcome::Starts ? 0 : 1) << output;
    for (const auto& part : c.says)
        EXPECT_NE(output.find(part), std::string::npos) << part << "\n" << output;
    if (c.outcome == Outcome::Refuses) {
        // A refusal at start touches nothing stored.
        EXPECT_EQ(Files::ReadAllBytes(s.Prefs()), before);
        EXPECT_EQ(fs::exists(s.Prefs() + ".corrupt-1"), false);
    }
    if (c.after) c.after(s);
}

INSTANTIATE_TEST_SUITE_P(AtStart, BadInputTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });
