// Every name that outlives a run: keys of the key-value store, members of the stored user
// record and members of content.json. Installed apps and authored packs hold data under these
// exact spellings, so each is written out here by hand beside the constant that names it: a
// constant whose value changes fails the table, and a class that stops using its constant fails
// the tests that read the store, or feed the reader, by the literal. (The clip player's counters,
// the drawing area's "rate", "Rate", "monthNoti", "YeahNoti" and "DataUser" are read by literal
// in the tests of their features too.)
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/ContentMembers.h"
#include "content/ContentPack.h"
#include "content/GlobalState.h"
#include "content/StoreKeys.h"
#include "content/StrokeSet.h"
#include "content/UserRecordMembers.h"
#include "drawing/TracingKeys.h"
#include "framework/DataManager.h"
#include "lessons/LessonKeys.h"
#include "lessons/TutorialHandle.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "quiz/QuizKeys.h"
#include "quiz/RatePrompt.h"
#include "services/AdsManager.h"
#include "services/RemoteConfigControl.h"
#include "services/ServiceKeys.h"
#include "shell/GlyphieMain.h"
#include "shell/ShellKeys.h"
#include "unit/support/EngineFixture.h"

namespace {

struct Name {
    std::string constant;
    std::string stored;
};

const Name kStoreKeys[] = {
    {StoreKeys::kDataUser, "DataUser"},
    {StoreKeys::kQuorlMix, "quorl_mix"},
    {StoreKeys::kRate, "rate"},
    {StoreKeys::kDoneRate, "done_rate"},
    {StoreKeys::kLettersMet, "letters_met"},
    {StoreKeys::kQuizAnswers, "quiz_answers"},
    {StoreKeys::kPlayTime, "play_time"},
    {ShellKeys::kFirstApp, "first_app"},
    {ShellKeys::kPlayClick, "play_click"},
    {LessonKeys::kLevelPattern, "{0}_level"},
    {LessonKeys::kVideoUnlockPattern, "video_unlock_{0}"},
    {LessonKeys::kWatched, "watched"},
    {LessonKeys::kQuorlCount, "quorl_count"},
    {LessonKeys::kDoneWatched, "done_watched"},
    {LessonKeys::kDoneList, "done_list"},
    {LessonKeys::kDoneReplay, "done_replay"},
    {LessonKeys::kDoneNext, "done_next"},
    {QuizKeys::kShowRate, "show_rate"},
    {ServiceKeys::kDoneAds, "done_ads"},
    {ServiceKeys::kRateOpensGate, "Rate"},
    {ServiceKeys::kAdsIntervalAndroid, "ads_interval_android"},
    {ServiceKeys::kAppOpenAds, "appOpenAds"},
    {ServiceKeys::kTimeLoadStartApp, "time_load_startapp"},
    {ServiceKeys::kMonthNoti, "monthNoti"},
    {ServiceKeys::kYeahNoti, "YeahNoti"},
    {ServiceKeys::kReminders, "reminders"},
    {TracingKeys::kTracedUpperPattern, "traced_{0}_upper"},
    {TracingKeys::kTracedLowerPattern, "traced_{0}_lower"},
};

const Name kRecordMembers[] = {
    {UserRecordMembers::kStartTimeString, "startTimeString"},
    {UserRecordMembers::kIsVibrationOn, "isVibrationOn"},
    {UserRecordMembers::kIsMusicOn, "isMusicOn"},
    {UserRecordMembers::kIsSoundOn, "isSoundOn"},
    {UserRecordMembers::kMedal, "medal"},
    {UserRecordMembers::kUnclearQuestions, "unclearQuestions"},
    {UserRecordMembers::kClearedQuestions, "clearedQuestions"},
};

const Name kContentMembers[] = {
    {ContentMembers::kFormat, "format"},
    {ContentMembers::kVersion, "version"},
    {ContentMembers::kMedia, "media"},
    {ContentMembers::kServer, "server"},
    {ContentMembers::kVideoAsset, "videoAsset"},
    {ContentMembers::kQuestionAsset, "questionAsset"},
    {ContentMembers::kLeaderboardAsset, "leaderboardAsset"},
    {ContentMembers::kAudioAsset, "audioAsset"},
    {ContentMembers::kBackgroundMusic, "backgroundMusic"},
    {ContentMembers::kGlyphieMain, "glyphieMain"},
    {ContentMembers::kTextAnim, "textAnim"},
    {ContentMembers::kVideoItems, "videoItems"},
    {ContentMembers::kScreenInGame, "screenInGame"},
    {ContentMembers::kPopupLeaderboard, "popupLeaderboard"},
    {ContentMembers::kNotificationConfig, "notificationConfig"},
    {ContentMembers::kNotificationContents, "notificationContents"},
    {ContentMembers::kNotificationIcons, "notificationIcons"},
    {ContentMembers::kLetters, "letters"},
    {ContentMembers::kFonts, "fonts"},
    {ContentMembers::kKind, "kind"},
    {ContentMembers::kBytes, "bytes"},
    {ContentMembers::kWidth, "width"},
    {ContentMembers::kHeight, "height"},
    {ContentMembers::kLength, "length"},
    {ContentMembers::kSampleRate, "sampleRate"},
    {ContentMembers::kChannels, "channels"},
    {ContentMembers::kSha256, "sha256"},
    {ContentMembers::kFolder, "folder"},
    {ContentMembers::kRemoteConfig, "remoteConfig"},
    {ContentMembers::kFiles, "files"},
    {ContentMembers::kDataList, "dataList"},
    {ContentMembers::kAudioDataSet, "audioDataSet"},
    {ContentMembers::kSong, "Song"},
    {ContentMembers::kGlyphies, "Glyphies"},
    {ContentMembers::kContents, "_contents"},
    {ContentMembers::kTimeInterval, "_timeInterval"},
    {ContentMembers::kIndex, "index"},
    {ContentMembers::kCoverImage, "coverImage"},
    {ContentMembers::kGlyphieClips, "GlyphieClips"},
    {ContentMembers::kSoundClip, "SoundClip"},
    {ContentMembers::kYoutubeURL, "youtubeURL"},
    {ContentMembers::kVideoIndex, "videoIndex"},
    {ContentMembers::kName, "Name"},
    {ContentMembers::kMedal, "medal"},
    {ContentMembers::kAudioType, "audioType"},
    {ContentMembers::kAudioClip, "audioClip"},
    {ContentMembers::kAnswerTime, "answerTime"},
    {ContentMembers::kAnswerButtons, "answerButtons"},
    {ContentMembers::kSpecialRankIcon, "specialRankIcon"},
    {ContentMembers::kSpecialRankColor, "specialRankColor"},
    {ContentMembers::kColorNormal, "colorNormal"},
    {ContentMembers::kChannelID, "channelID"},
    {ContentMembers::kChannelName, "channelName"},
    {ContentMembers::kChannelDes, "channelDes"},
    {ContentMembers::kCanShowBadge, "canShowBadge"},
    {ContentMembers::kCanBypassDnd, "canBypassDnd"},
    {ContentMembers::kEnableLights, "enableLights"},
    {ContentMembers::kEnableVibration, "enableVibration"},
    {ContentMembers::kVirationPattern, "virationPattern"},
    {ContentMembers::kExplicitID, "explicitID"},
    {ContentMembers::kTitle, "title"},
    {ContentMembers::kContent, "content"},
    {ContentMembers::kGroup, "group"},
    {ContentMembers::kSmallIconName, "smallIconName"},
    {ContentMembers::kLargeIconName, "largeIconName"},
    {ContentMembers::kNotiType, "notiType"},
    {ContentMembers::kLetter, "letter"},
    {ContentMembers::kWord, "word"},
    {ContentMembers::kColor, "color"},
    {ContentMembers::kDrawingPage, "drawingPage"},
    {ContentMembers::kNameSound, "nameSound"},
    {ContentMembers::kPhonicSound, "phonicSound"},
    {ContentMembers::kWordSound, "wordSound"},
    {ContentMembers::kWordPicture, "wordPicture"},
    {ContentMembers::kReader, "reader"},
    {ContentMembers::kReaderBold, "readerBold"},
    {ContentMembers::kLicence, "licence"},
};

// The members of drawing/strokes.json.
const Name kStrokeMembers[] = {
    {StrokeSet::kFileName, "drawing/strokes.json"}, {StrokeSet::kFormatMember, "format"},
    {StrokeSet::kVersionMember, "version"},         {StrokeSet::kLettersMember, "letters"},
    {StrokeSet::kFormat, "glyphie-strokes"},
};

TEST(StoredNames, EachNameIsSpelledAsStored) {
    std::set<std::string> keys;
    for (const Name& n : kStoreKeys) {
        EXPECT_EQ(n.constant, n.stored);
        EXPECT_TRUE(keys.insert(n.constant).second) << n.constant << " names two things";
    }
    std::set<std::string> members;
    for (const Name& n : kRecordMembers) {
        EXPECT_EQ(n.constant, n.stored);
        EXPECT_TRUE(members.insert(n.constant).second) << n.constant << " names two members";
    }
    // A name that several records use ("index") has one constant.
    std::set<std::string> contentConstants;
    for (const Name& n : kContentMembers) {
        EXPECT_EQ(n.constant, n.stored);
        EXPECT_TRUE(contentConstants.insert(n.constant).second) << n.constant;
    }
    for (const Name& n : kStrokeMembers) EXPECT_EQ(n.constant, n.stored);
    // The patterns as filled in, and where an undecodable user record is set aside.
    EXPECT_EQ(LessonKeys::Level(3), "3_level");
    EXPECT_EQ(LessonKeys::VideoUnlock(12), "video_unlock_12");
    EXPECT_EQ(TracingKeys::TracedUpper('K'), "traced_K_upper");
    EXPECT_EQ(TracingKeys::TracedLower('K'), "traced_K_lower");
    EXPECT_EQ(std::string(StoreKeys::kDataUser) + DataManager::kSetAsideSuffix, "DataUser.corrupt");
}

class StoredNamesTest : public EngineFixture {
  protected:
    KeyValueStore& store() { return engine->store(); }
    int Stored(const std::string& key) { return store().GetInt(key, -1); }
};

// The features write their marks under the literal keys.
TEST_F(StoredNamesTest, FeaturesWriteUnderTheStoredKeys) {
    GameObject* go = GameObject::Create("Owners");
    go->AddComponent<GlobalState>();
    auto* menu = go->AddComponent<GlyphieMain>();
    auto* hands = go->AddComponent<TutorialHandle>();
    auto* ads = go->AddComponent<AdsManager>();
    auto* config = go->AddComponent<RemoteConfigControl>();
    Frames(1);
    EXPECT_EQ(Stored("quorl_mix"), 0);
    EXPECT_EQ(Stored("first_app"), 0);

    menu->PlayStory();
    EXPECT_EQ(Stored("play_click"), 0);

    hands->SetListTutorial();
    hands->SetReplayTutorial();
    hands->SetNextTutorial();
    EXPECT_EQ(Stored("done_list"), 0);
    EXPECT_EQ(Stored("done_replay"), 0);
    EXPECT_EQ(Stored("done_next"), 0);

    // Two counted shows, then the third offers the prompt.
    for (int i = 0; i < 3; ++i) RatePrompt::OnScreenShown();
    EXPECT_EQ(Stored("show_rate"), 2);
    EXPECT_EQ(Stored("done_rate"), 0);

    ads->SetDone();
    EXPECT_EQ(Stored("done_ads"), 1);

    config->appOpenAds = 0;
    config->time_load_startapp = 9;
    config->ads_interval_android = 40;
    config->SaveData();
    EXPECT_EQ(Stored("appOpenAds"), 0);
    EXPECT_EQ(Stored("time_load_startapp"), 9);
    EXPECT_EQ(Stored("ads_interval_android"), 40);
}

}  // namespace

// The members of content.json are spelled in one place, the pack's reader, and each one it
// needs is required: a reader that asked for a misspelled member would refuse the shipped pack.
// So: removing any member of the shipped pack (the first record of each list) makes the reader
// fail naming it; only "videoItems", "fonts", the bold face and a letter's recordings and
// picture are optional (older packs lack them), and the reader must still take them.
TEST(StoredNames, TheReaderNeedsEveryMemberOfTheShippedPack) {
    const std::string assets = std::string(GLYPHIE_SOURCE_DIR) + "/assets";
    std::ifstream in(assets + "/content.json");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto shipped = nlohmann::ordered_json::parse(text);
    std::string error;
    auto pack = ContentPack::Parse(text, assets, &error);
    ASSERT_TRUE(pack) << error;
    EXPECT_EQ(pack->videoItems.size(), shipped.at("videoItems").size());

    // Objects whose member names are data (file names), not names the reader asks for.
    const std::set<std::string> keyedByData = {"/media", "/server/files", "/notificationIcons"};
    std::vector<nlohmann::ordered_json::json_pointer> members;
    std::function<void(const nlohmann::ordered_json&, const nlohmann::ordered_json::json_pointer&)>
        walk =
            [&](const nlohmann::ordered_json& v, const nlohmann::ordered_json::json_pointer& at) {
                if (v.is_array() && !v.empty()) walk(v[0], at / 0);
                if (!v.is_object() || keyedByData.count(at.to_string())) return;
                for (auto it = v.begin(); it != v.end(); ++it) {
                    members.push_back(at / it.key());
                    walk(it.value(), at / it.key());
                }
            };
    walk(shipped, nlohmann::ordered_json::json_pointer());
    ASSERT_GT(members.size(), 50u);
    // Labels for authors beside the numbers the app reads.
    const std::set<std::string> unread = {"audioTypeName", "notiTypeName"};
    const std::set<std::string> optional = {"/fonts",
                                            "/fonts/readerBold",
                                            "/letters/0/nameSound",
                                            "/letters/0/phonicSound",
                                            "/letters/0/wordSound",
                                            "/letters/0/wordPicture"};
    for (const auto& name : optional)
        EXPECT_TRUE(shipped.contains(nlohmann::ordered_json::json_pointer(name))) << name;
    for (const auto& member : members) {
        if (member.to_string() == "/videoItems") continue;
        if (optional.count(member.to_string())) {
            auto without = shipped;
            without[member.parent_pointer()].erase(member.back());
            std::string why;
            EXPECT_TRUE(ContentPack::Parse(without.dump(), assets, &why) != nullptr)
                << member.to_string() << ": " << why;
            continue;
        }
        auto without = shipped;
        without[member.parent_pointer()].erase(member.back());
        std::string why;
        const bool read = ContentPack::Parse(without.dump(), assets, &why) != nullptr;
        if (unread.count(member.back())) {
            EXPECT_TRUE(read) << member.to_string() << ": " << why;
            continue;
        }
        EXPECT_FALSE(read) << member.to_string();
        EXPECT_NE(why.find(member.back()), std::string::npos) << member.to_string() << ": " << why;
    }
}
