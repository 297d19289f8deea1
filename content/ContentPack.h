#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/LeaderboardAsset.h"
#include "content/LetterData.h"
#include "content/MediaInfo.h"
#include "content/NotiData.h"
#include "content/QuestionAsset.h"
#include "content/VideoAsset.h"
#include "framework/AudioAsset.h"
#include "platform/Math.h"
#include "platform/audio/AudioClip.h"
#include "platform/ui/Sprite.h"

// The authored content of assets/content.json, with every file path resolved against the
// pack's folder (Sprite::path, AudioClip::path and the clip paths are full paths). Read-only
// once loaded; the lists are shared with whoever registers them (DataManager, AudioManager,
// GlobalState).
class ContentPack {
  public:
    // One file named by a record: where (the member), what (its relative path) and its kind.
    struct FileRef {
        std::string field;  // "videoAsset.dataList[2].coverImage"
        std::string path;   // relative to the pack's folder
        std::string kind;   // "picture", "sound", "video", "font" or "text"
    };
    struct TextAnim {
        std::vector<std::string> _contents;
        float _timeInterval = 0;
    };
    struct ScreenInGame {
        float answerTime = 0;
        int answerButtons = 0;
    };
    struct PopupLeaderboard {
        std::vector<std::shared_ptr<Sprite>> specialRankIcon;
        std::vector<Color> specialRankColor;
        Color colorNormal;
    };
    // Full paths; empty when the pack names none (the renderer then keeps its own font).
    struct Fonts {
        std::string reader;
        std::string readerBold;  // may be empty when `reader` is set
        std::string licence;
    };
    struct Server {
        std::string folder;
        std::string remoteConfig;
        std::map<std::string, MediaInfo> files;  // by youtubeURL
    };

    static constexpr const char* kFileName = "content.json";

    // Reads and parses <assetsDir>/content.json; nullptr with *error naming the file and the
    // member ("content.json: videoAsset.dataList[3].youtubeURL: ...") when a member is missing
    // or of the wrong type. The invariants and files are checked by ContentCheck.
    static std::shared_ptr<ContentPack> Load(const std::string& assetsDir, std::string* error);
    // The same from text (tests); `assetsDir` resolves the paths.
    static std::shared_ptr<ContentPack> Parse(const std::string& text, const std::string& assetsDir,
                                              std::string* error);

    // The letter of a lesson, or null.
    const LetterData* LetterOf(int videoIndex) const;
    // The face the child reads every text in: the bold reader font, else the regular one;
    // empty when the pack ships none.
    std::string ReaderFont() const;

    // Full path of a pack-relative path.
    std::string PathOf(const std::string& relative) const;

    std::string assetsDir;
    std::shared_ptr<VideoAsset> videoAsset;
    std::shared_ptr<QuestionAsset> questionAsset;
    std::shared_ptr<LeaderboardAsset> leaderboardAsset;
    std::shared_ptr<AudioAsset> audioAsset;
    std::vector<std::shared_ptr<AudioClip>> backgroundMusic;  // backgroundMusic.Song
    std::vector<std::shared_ptr<Sprite>> glyphies;            // glyphieMain.Glyphies
    TextAnim textAnim;
    std::vector<int> videoItems;  // videoIndex of each collection tile
    ScreenInGame screenInGame;
    PopupLeaderboard popupLeaderboard;
    std::vector<NotiData> notificationConfig;
    std::vector<std::string> notificationContents;
    std::map<std::string, std::shared_ptr<Sprite>> notificationIcons;
    std::vector<LetterData> letters;
    Fonts fonts;
    std::map<std::string, MediaInfo> media;
    Server server;

    // Every file path the records name, in reading order.
    std::vector<FileRef> fileRefs;
};
