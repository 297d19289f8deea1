#pragma once

// The members of content.json (docs/content-format.md), as ContentPack reads them. Packs
// already authored name their members so; a changed value makes every such pack unreadable.
namespace ContentMembers {
// The top level.
inline constexpr const char* kFormat = "format";
inline constexpr const char* kVersion = "version";
inline constexpr const char* kMedia = "media";
inline constexpr const char* kServer = "server";
inline constexpr const char* kVideoAsset = "videoAsset";
inline constexpr const char* kQuestionAsset = "questionAsset";
inline constexpr const char* kLeaderboardAsset = "leaderboardAsset";
inline constexpr const char* kAudioAsset = "audioAsset";
inline constexpr const char* kBackgroundMusic = "backgroundMusic";
inline constexpr const char* kGlyphieMain = "glyphieMain";
inline constexpr const char* kTextAnim = "textAnim";
inline constexpr const char* kVideoItems = "videoItems";  // optional
inline constexpr const char* kScreenInGame = "screenInGame";
inline constexpr const char* kPopupLeaderboard = "popupLeaderboard";
inline constexpr const char* kNotificationConfig = "notificationConfig";
inline constexpr const char* kNotificationContents = "notificationContents";
inline constexpr const char* kNotificationIcons = "notificationIcons";
inline constexpr const char* kLetters = "letters";
inline constexpr const char* kFonts = "fonts";  // optional

// An entry of "media" or of "server"."files".
inline constexpr const char* kKind = "kind";
inline constexpr const char* kBytes = "bytes";
inline constexpr const char* kWidth = "width";
inline constexpr const char* kHeight = "height";
inline constexpr const char* kLength = "length";
inline constexpr const char* kSampleRate = "sampleRate";
inline constexpr const char* kChannels = "channels";
inline constexpr const char* kSha256 = "sha256";  // an entry of "server"."files" only

// "server".
inline constexpr const char* kFolder = "folder";
inline constexpr const char* kRemoteConfig = "remoteConfig";
inline constexpr const char* kFiles = "files";

// The lists inside the top-level objects.
inline constexpr const char* kDataList = "dataList";
inline constexpr const char* kAudioDataSet = "audioDataSet";
inline constexpr const char* kSong = "Song";
inline constexpr const char* kGlyphies = "Glyphies";
inline constexpr const char* kContents = "_contents";
inline constexpr const char* kTimeInterval = "_timeInterval";

// A lesson, a question, a rival, a sound.
inline constexpr const char* kIndex = "index";
inline constexpr const char* kCoverImage = "coverImage";
inline constexpr const char* kGlyphieClips = "GlyphieClips";
inline constexpr const char* kSoundClip = "SoundClip";
inline constexpr const char* kYoutubeURL = "youtubeURL";
inline constexpr const char* kVideoIndex = "videoIndex";
inline constexpr const char* kName = "Name";
inline constexpr const char* kMedal = "medal";
inline constexpr const char* kAudioType = "audioType";
inline constexpr const char* kAudioClip = "audioClip";

// "screenInGame" and "popupLeaderboard".
inline constexpr const char* kAnswerTime = "answerTime";
inline constexpr const char* kAnswerButtons = "answerButtons";
inline constexpr const char* kSpecialRankIcon = "specialRankIcon";
inline constexpr const char* kSpecialRankColor = "specialRankColor";
inline constexpr const char* kColorNormal = "colorNormal";

// A notification record.
inline constexpr const char* kChannelID = "channelID";
inline constexpr const char* kChannelName = "channelName";
inline constexpr const char* kChannelDes = "channelDes";
inline constexpr const char* kCanShowBadge = "canShowBadge";
inline constexpr const char* kCanBypassDnd = "canBypassDnd";
inline constexpr const char* kEnableLights = "enableLights";
inline constexpr const char* kEnableVibration = "enableVibration";
inline constexpr const char* kVirationPattern = "virationPattern";
inline constexpr const char* kExplicitID = "explicitID";
inline constexpr const char* kTitle = "title";
inline constexpr const char* kContent = "content";
inline constexpr const char* kGroup = "group";
inline constexpr const char* kSmallIconName = "smallIconName";
inline constexpr const char* kLargeIconName = "largeIconName";
inline constexpr const char* kNotiType = "notiType";

// A letter.
inline constexpr const char* kLetter = "letter";
inline constexpr const char* kWord = "word";
inline constexpr const char* kColor = "color";
inline constexpr const char* kDrawingPage = "drawingPage";
// Optional; without them a letter takes its lesson's SoundClip and coverImage.
inline constexpr const char* kNameSound = "nameSound";
inline constexpr const char* kPhonicSound = "phonicSound";
inline constexpr const char* kWordSound = "wordSound";
inline constexpr const char* kWordPicture = "wordPicture";

// "fonts": the reader's font for every text the child sees, its bold face (optional) and the
// font's licence, which ships beside it.
inline constexpr const char* kReader = "reader";
inline constexpr const char* kReaderBold = "readerBold";
inline constexpr const char* kLicence = "licence";
}  // namespace ContentMembers
