/*
 * Checks that the shipped content pack is accepted with the expected contents and that damaged
 * packs are refused with a message saying where the damage is. A pack passes two gates:
 * ContentPack::Parse builds it from JSON text, then ContentCheck::Check looks at the result, and
 * an empty message means accepted. Most damage is done in memory to a freshly parsed copy of the
 * real content.json, which is written back to text and sent through both gates. The asset folder
 * on disk is only read, so files named in the JSON are still looked up in the real pack.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "content/ContentCheck.h"
#include "content/ContentPack.h"
#include "platform/Files.h"

namespace {
const std::string kAssets = std::string(GLYPHIE_SOURCE_DIR) + "/assets";

// Parsed anew on each call, so a change made for one case cannot leak into the next. The ordered
// type keeps the members in the file's order when the text is written out again.
nlohmann::ordered_json RealJson() {
    return nlohmann::ordered_json::parse(*Files::ReadAllBytes(kAssets + "/content.json"));
}

// The one message for a pack text: the loader's or the check's.
std::string Refusal(const std::string& text) {
    std::string error;
    auto pack = ContentPack::Parse(text, kAssets, &error);
    // The check needs a loaded pack, so a loader error ends the matter here. An empty result means
    // that both accepted the text.
    if (!pack) return error;
    return ContentCheck::Check(*pack);
}
}  // namespace

TEST(ContentPackTest, TheShippedPackLoadsAndPassesTheCheck) {
    std::string error;
    auto pack = ContentCheck::LoadAndCheck(kAssets, &error);
    ASSERT_NE(pack, nullptr) << error;
    EXPECT_EQ(pack->videoAsset->dataList.size(), 28u);
    // Lookup goes by an entry's own number, not its place in the list. Placeholders carry the
    // number -1, and a search for it gives the first one, at place 5; lesson number 5 therefore
    // sits further on.
    EXPECT_EQ(pack->videoAsset->GetData(-1), &pack->videoAsset->dataList[5]);  // first placeholder
    // Lessons are numbered 0 to 25, so 26 is the first number past the end and gives null rather
    // than a placeholder.
    EXPECT_EQ(pack->videoAsset->GetData(26), nullptr);
    const VideoData* f = pack->videoAsset->GetData(5);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->youtubeURL, "letter_f.mp4");
    // A lesson has either a clip in the pack or the name of a file to fetch, not both. This one is
    // fetched; number 0, checked below, has its clip in the pack.
    EXPECT_TRUE(f->GlyphieClips.empty());
    // The JSON holds paths relative to the pack, and the loader puts the pack folder in front.
    EXPECT_EQ(f->coverImage->path, kAssets + "/pictures/letter_f.png");
    EXPECT_EQ(f->coverImage->width, 512);
    EXPECT_TRUE(Files::Exists(pack->videoAsset->GetData(0)->GlyphieClips));
    // Asking for the length shows that the recording can be opened, not just that its path is set.
    EXPECT_GT(f->SoundClip->length(), 0.3f);
    EXPECT_EQ(pack->questionAsset->dataList.size(), 26u);
    // The list must run from most medals to fewest, so the front entry is the top rival.
    EXPECT_EQ(pack->leaderboardAsset->dataList.front().medal, 2400);
    pack->audioAsset->InitDic();
    ASSERT_NE(pack->audioAsset->GetClip(AudioType::CountDown), nullptr);
    EXPECT_NEAR(pack->audioAsset->GetClip(AudioType::CountDown)->length(), 3.45, 0.01);
    EXPECT_EQ(pack->backgroundMusic.size(), 2u);
    EXPECT_EQ(pack->glyphies.size(), 26u);
    // The pack must ask about at least this many different letters; a case below breaks that rule.
    EXPECT_EQ(pack->screenInGame.answerButtons, 4);
    EXPECT_EQ(pack->notificationConfig.size(), 6u);
    EXPECT_EQ(pack->notificationConfig[2].notiType, 8);
    EXPECT_FALSE(pack->notificationContents.empty());
    // Colour channels are bytes divided by 255, so the expected value does the same division to
    // compare equal.
    EXPECT_EQ(pack->popupLeaderboard.specialRankColor[0],
              Color(1.f, 0xD5 / 255.f, 0x4A / 255.f, 1.f));
    EXPECT_EQ(pack->textAnim._contents.size(), 4u);
}

TEST(ContentPackTest, AMissingPackFolderIsRefusedWithTheFileName) {
    std::string error;
    // A folder that does not exist gives null and a message, not an exception.
    EXPECT_EQ(ContentCheck::LoadAndCheck("/nonexistent/assets", &error), nullptr);
    EXPECT_NE(error.find("content.json"), std::string::npos) << error;
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

// Each row damages one thing in a fresh copy of the pack and names a piece of the message that
// must come back. A row added here should break a single rule, because only one message is
// returned and a second fault could hide the one meant.
TEST(ContentPackTest, BrokenPacksAreRefusedWithOneMessageNamingTheMember) {
    using J = nlohmann::ordered_json;
    struct Case {
        const char* what;
        // Null for the row whose text is not JSON at all, as there is then no document to edit.
        std::function<void(J&)> breakIt;
        // Matched anywhere in the message, so a row can leave out details such as a file's real
        // size, which would change with the pack.
        std::string expected;  // part of the message
    };
    // The written return type matters: without it the lambda would return a copy and the edits
    // would never reach the document.
    auto videos = [](J& j) -> J& { return j["videoAsset"]["dataList"]; };
    auto questions = [](J& j) -> J& { return j["questionAsset"]["dataList"]; };
    auto board = [](J& j) -> J& { return j["leaderboardAsset"]["dataList"]; };
    // Indexes in the messages are places in the list, while "index" is the entry's own number.
    // Giving video 7 the number 5, for example, clashes with the lesson that already has it, and
    // the message points at the changed entry, dataList[7].
    const Case cases[] = {
        {"not JSON", nullptr, "content.json: not valid JSON"},
        {"wrong format", [](J& j) { j["format"] = "other"; }, "content.json: format:"},
        {"member missing", [&](J& j) { videos(j)[3].erase("youtubeURL"); },
         "content.json: videoAsset.dataList[3].youtubeURL: missing"},
        {"member of the wrong type", [&](J& j) { questions(j)[2]["videoIndex"] = "2"; },
         "questionAsset.dataList[2].videoIndex: must be an integer"},
        {"duplicate video number", [&](J& j) { videos(j)[7]["index"] = 5; },
         "videoAsset.dataList[7].index"},
        {"duplicate question number", [&](J& j) { questions(j)[4]["index"] = 1; },
         "questionAsset.dataList[4].index: 1 is used twice"},
        {"duplicate rival number", [&](J& j) { board(j)[3]["index"] = 0; },
         "leaderboardAsset.dataList[3].index: 0 is used twice"},
        {"file not on disk",
         [&](J& j) {
             // The picture is also listed in media, because an unlisted file is refused for that
             // reason before the disk is looked at. The row after this one tests the unlisted
             // case.
             videos(j)[1]["coverImage"] = "pictures/nope.png";
             j["media"]["pictures/nope.png"] = {
                 {"kind", "picture"}, {"bytes", 10}, {"width", 1}, {"height", 1}};
         },
         "videoAsset.dataList[1].coverImage: file pictures/nope.png is missing"},
        {"file not in media", [&](J& j) { videos(j)[1]["SoundClip"] = "sounds/x.wav"; },
         "videoAsset.dataList[1].SoundClip: file sounds/x.wav is not listed in media"},
        {"file of the wrong kind",
         [&](J& j) { videos(j)[1]["SoundClip"] = "pictures/letter_a.png"; },
         "videoAsset.dataList[1].SoundClip: file pictures/letter_a.png is a picture"},
        {"wrong byte count", [](J& j) { j["media"]["music/track_2.ogg"]["bytes"] = 1; },
         "music/track_2.ogg has"},
        {"path leaving the pack", [&](J& j) { videos(j)[0]["GlyphieClips"] = "../x.mp4"; },
         "videoAsset.dataList[0].GlyphieClips: \"../x.mp4\" is not a relative path"},
        {"youtubeURL with a folder", [&](J& j) { videos(j)[6]["youtubeURL"] = "../letter_f.mp4"; },
         "videoAsset.dataList[6].youtubeURL: \"../letter_f.mp4\" is not a plain file name"},
        {"youtubeURL with a slash", [&](J& j) { videos(j)[6]["youtubeURL"] = "a/letter_f.mp4"; },
         "videoAsset.dataList[6].youtubeURL"},
        {"youtubeURL hidden file", [&](J& j) { videos(j)[6]["youtubeURL"] = ".letter_f.mp4"; },
         "videoAsset.dataList[6].youtubeURL"},
        {"youtubeURL absolute", [&](J& j) { videos(j)[6]["youtubeURL"] = "/etc/passwd"; },
         "videoAsset.dataList[6].youtubeURL: \"/etc/passwd\" is not a plain file name"},
        {"youtubeURL with a backslash",
         [&](J& j) { videos(j)[6]["youtubeURL"] = "..\\letter_f.mp4"; },
         "videoAsset.dataList[6].youtubeURL: \"..\\letter_f.mp4\" is not a plain file name"},
        {"youtubeURL with a NUL",
         [&](J& j) { videos(j)[6]["youtubeURL"] = std::string("letter_f.mp4\0.txt", 17); },
         "videoAsset.dataList[6].youtubeURL: \"letter_f.mp4"},
        // The name after the NUL would be cut off by every file call: the pack names a file
        // it does not mean.
        {"clip path with a NUL",
         [&](J& j) {
             // The length is given because a plain C string would end at the NUL: 18 characters of
             // clip path, the NUL and 11 more make 30.
             const std::string sneaky("clips/letter_a.mp4\0/etc/passwd", 30);
             videos(j)[0]["GlyphieClips"] = sneaky;
             // Listed in media under the same odd name, so that the name itself is the reason for
             // the refusal and not a missing entry.
             j["media"][sneaky] = j["media"]["clips/letter_a.mp4"];
         },
         "videoAsset.dataList[0].GlyphieClips: \"clips/letter_a.mp4"},
        {"clip path absolute", [&](J& j) { videos(j)[0]["GlyphieClips"] = "/etc/passwd"; },
         "videoAsset.dataList[0].GlyphieClips: \"/etc/passwd\" is not a relative path"},
        {"served file leaving the cache folder",
         [](J& j) { j["server"]["files"]["../x.mp4"] = j["server"]["files"]["letter_f.mp4"]; },
         "server.files[\"../x.mp4\"]: is not a plain file name"},
        {"served file absolute",
         [](J& j) { j["server"]["files"]["/etc/passwd"] = j["server"]["files"]["letter_f.mp4"]; },
         "server.files[\"/etc/passwd\"]: is not a plain file name"},
        {"served file in a folder",
         [](J& j) { j["server"]["files"]["a/x.mp4"] = j["server"]["files"]["letter_f.mp4"]; },
         "server.files[\"a/x.mp4\"]: is not a plain file name"},
        {"served file without its hash",
         [](J& j) { j["server"]["files"]["letter_f.mp4"].erase("sha256"); },
         "server.files[\"letter_f.mp4\"]"},
        {"served file with a malformed hash",
         [](J& j) { j["server"]["files"]["letter_f.mp4"]["sha256"] = "ABC"; },
         "server.files[\"letter_f.mp4\"].sha256: must be 64 lower-case hex digits"},
        {"media file leaving the pack",
         [](J& j) { j["media"]["../../etc/passwd"] = j["media"]["clips/letter_a.mp4"]; },
         "media[\"../../etc/passwd\"]: is not a relative path inside the pack"},
        {"youtubeURL not on the server", [&](J& j) { videos(j)[6]["youtubeURL"] = "zz.mp4"; },
         "\"zz.mp4\" is not in server.files"},
        {"clip and file name both set", [&](J& j) { videos(j)[0]["youtubeURL"] = "letter_f.mp4"; },
         "videoAsset.dataList[0].youtubeURL: must be \"\" when GlyphieClips is set"},
        {"placeholder with a picture",
         [&](J& j) { videos(j)[5]["coverImage"] = "pictures/letter_a.png"; },
         "videoAsset.dataList[5]: a placeholder"},
        {"question about a placeholder", [&](J& j) { questions(j)[0]["videoIndex"] = -1; },
         "questionAsset.dataList[0].videoIndex: -1 names no lesson"},
        {"question about no video", [&](J& j) { questions(j)[0]["videoIndex"] = 99; },
         "questionAsset.dataList[0].videoIndex: 99 names no lesson"},
        {"no question", [&](J& j) { questions(j) = J::array(); },
         "questionAsset.dataList: has no question"},
        {"fewer letters than buttons",
         [&](J& j) {
             // The remainder leaves only the video numbers 0, 1 and 2, whatever the number of
             // questions: question 7, for example, now asks about video 1. Each is a real lesson,
             // so the only rule broken is three letters for four buttons.
             for (auto& q : questions(j)) q["videoIndex"] = q["index"].get<int>() % 3;
         },
         "asks about 3 distinct letters; the quiz's 4 answer buttons"},
        {"leaderboard out of order", [&](J& j) { board(j)[2]["medal"] = 999999; },
         "leaderboardAsset.dataList[2].medal"},
        {"too few rivals", [&](J& j) { board(j).erase(board(j).begin() + 3, board(j).end()); },
         "leaderboardAsset.dataList: has 3 rivals; at least 4"},
        {"one music track", [](J& j) { j["backgroundMusic"]["Song"].erase(1); },
         "backgroundMusic.Song: has 1 tracks; at least 2"},
        {"no notification text", [](J& j) { j["notificationContents"] = J::array(); },
         "notificationContents: has no text"},
        {"sound type missing", [](J& j) { j["audioAsset"]["audioDataSet"].erase(4); },
         "audioAsset.audioDataSet: has no sound for CountDown"},
        {"bad colour", [](J& j) { j["popupLeaderboard"]["colorNormal"] = "white"; },
         "popupLeaderboard.colorNormal: must be a colour"},
        {"letter recording not on disk",
         [](J& j) {
             // Named here and listed in media just below with believable values, so the one thing
             // wrong is that no such file is on disk.
             j["letters"][1]["wordSound"] = "sounds/words/word_gone.wav";
             j["media"]["sounds/words/word_gone.wav"] = {{"kind", "sound"},
                                                         {"bytes", 10},
                                                         {"length", 0.5},
                                                         {"sampleRate", 22050},
                                                         {"channels", 1}};
         },
         "letters[1].wordSound: file sounds/words/word_gone.wav is missing"},
        {"word picture not in media",
         [](J& j) { j["letters"][1]["wordPicture"] = "pictures/word_gone.png"; },
         "letters[1].wordPicture: file pictures/word_gone.png is not listed in media"},
        {"phonic sound that is a picture",
         [](J& j) { j["letters"][2]["phonicSound"] = "pictures/letter_c.png"; },
         "letters[2].phonicSound: file pictures/letter_c.png is a picture"},
        {"reader font not on disk", [](J& j) { j["fonts"]["reader"] = "fonts/Nope-Regular.ttf"; },
         "fonts.reader: file fonts/Nope-Regular.ttf is missing"},
        {"licence not on disk", [](J& j) { j["fonts"]["licence"] = "fonts/NOPE.txt"; },
         "fonts.licence: file fonts/NOPE.txt is missing"},
        {"fonts without the licence", [](J& j) { j["fonts"].erase("licence"); },
         "fonts.licence: missing"},
        {"font listed with another size",
         [](J& j) {
             // The font exists, but its listed size of 3 bytes does not match the file. The entry
             // is replaced whole, so its kind has to be given again.
             j["media"]["fonts/Andika-Bold.ttf"] = {{"kind", "font"}, {"bytes", 3}};
         },
         "fonts.readerBold: file fonts/Andika-Bold.ttf has"},
        {"unknown icon",
         [](J& j) { j["notificationConfig"]["dataList"][0]["smallIconName"] = "x"; },
         "notificationConfig.dataList[0].smallIconName"},
    };
    // Goes through the same parse and dump as the damaged copies, so an empty answer proves that
    // rewriting the JSON does no harm by itself. Without this, a row could be refused for
    // something it did not change.
    const std::string good = RealJson().dump();
    ASSERT_EQ(Refusal(good), "");
    for (const Case& c : cases) {
        // An object cut off after its first key, used as it stands when a row has no edit.
        std::string text = "{\"format\": ";
        if (c.breakIt) {
            // Each row starts from the undamaged pack, so the order of the rows does not matter.
            J j = RealJson();
            c.breakIt(j);
            text = j.dump();
        }
        const std::string message = Refusal(text);
        EXPECT_NE(message.find(c.expected), std::string::npos)
            << c.what << ": got \"" << message << "\"";
        // rfind with position 0 can only match at the start, so this tests that the message begins
        // with the file's name.
        EXPECT_EQ(message.rfind("content.json: ", 0), 0u) << c.what;
    }
}

// A pack made before the letters had recordings and fonts of their own still plays: each letter
// takes its lesson's sound and picture, and the renderer keeps its own font.
TEST(ContentPackTest, OlderPacksFallBackToTheLessonsSoundAndPicture) {
    auto j = RealJson();
    // Dropping the whole block is allowed, whereas a fonts block without its licence is refused,
    // as a row above shows.
    j.erase("fonts");
    // All four members go together, so each fallback is needed for each letter. The lessons keep
    // their own sound and picture for the letters to take.
    for (auto& letter : j["letters"])
        for (const char* member : {"nameSound", "phonicSound", "wordSound", "wordPicture"})
            letter.erase(member);
    std::string error;
    auto pack = ContentPack::Parse(j.dump(), kAssets, &error);
    ASSERT_TRUE(pack) << error;
    // The fallbacks are filled in by the loader, so the check must find nothing missing.
    EXPECT_EQ(ContentCheck::Check(*pack), "");
    // An empty path tells the renderer to stay with its own font.
    EXPECT_EQ(pack->ReaderFont(), "");
    const LetterData* b = pack->LetterOf(1);
    ASSERT_NE(b, nullptr);
    const VideoData* lesson = pack->videoAsset->GetData(1);
    // The three sounds must be the lesson's own clip, not merely recordings of the same length.
    for (const auto& sound : {b->nameSound, b->phonicSound, b->wordSound})
        EXPECT_EQ(sound, lesson->SoundClip);
    EXPECT_EQ(b->wordPicture, lesson->coverImage);
}

TEST(ContentPackTest, TheShippedPackNamesItsReaderFontAndTheLettersOwnFiles) {
    std::string error;
    auto pack = ContentCheck::LoadAndCheck(kAssets, &error);
    ASSERT_TRUE(pack) << error;
    EXPECT_EQ(pack->fonts.reader, kAssets + "/fonts/Andika-Regular.ttf");
    // With both faces in the pack the bold one is chosen, even though fonts.reader names the
    // regular one.
    EXPECT_EQ(pack->ReaderFont(), kAssets + "/fonts/Andika-Bold.ttf");
    EXPECT_TRUE(Files::Exists(pack->fonts.licence));
    for (const LetterData& l : pack->letters) {
        // Tested first, since the lines below use the picture and the word sound through their
        // pointers.
        EXPECT_TRUE(l.nameSound && l.phonicSound && l.wordSound && l.wordPicture) << l.letter;
        EXPECT_TRUE(Files::Exists(l.wordPicture->path)) << l.letter;
        EXPECT_GT(l.wordSound->length(), 0.1f) << l.letter;
    }
    // Without a bold face the regular one is read.
    auto j = RealJson();
    // Only the bold face goes; the licence must stay, or the pack would be refused for lacking it.
    j["fonts"].erase("readerBold");
    auto regular = ContentPack::Parse(j.dump(), kAssets, &error);
    ASSERT_TRUE(regular) << error;
    EXPECT_EQ(regular->ReaderFont(), kAssets + "/fonts/Andika-Regular.ttf");
}
