/*
 * Turns the text of content.json into a filled ContentPack, or into one error line that names the
 * first faulty member. Load reads the bytes and hands them to Parse, which builds the JSON tree
 * and lets a Reader walk it section by section. Small typed getters fetch each member and carry
 * its path along, so that a fault deep in a list can still be worded exactly; they report by
 * throwing, and Parse turns the throw into a null result. Sections build on each other through the
 * shared pack: media facts come first, lessons before letters. File paths are resolved and noted
 * on the way, but no media file is opened here.
 */
#include "content/ContentPack.h"

#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "content/ContentMembers.h"
#include "platform/Files.h"
#include "platform/JsonReader.h"

namespace {
using Json = nlohmann::json;
namespace M = ContentMembers;

// Internal to the loader: the first fault found, already worded with its member path.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn lets the getters end on a call to it without a dummy return value. The path comes
// first, giving texts like "videoAsset.dataList[3].youtubeURL: missing".
[[noreturn]] void Fail(const std::string& where, const std::string& why) {
    throw LoadError(where + ": " + why);
}

// Top-level members have an empty parent path, and the key then stands alone instead of starting
// with a dot.
std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

// Indices count from zero as in the JSON tree, so the third record of "videoAsset.dataList" reads
// "videoAsset.dataList[2]".
std::string At(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// The base of the other getters. It returns a reference into the parsed tree, so the tree must
// outlive every use of the result; Parse keeps it alive for the whole read. The object test comes
// first so that a list or number in a record's place is reported with its path.
const Json& Member(const Json& obj, const std::string& path, const std::string& key) {
    if (!obj.is_object()) Fail(path, "must be an object");
    auto it = obj.find(key);
    if (it == obj.end()) Fail(Join(path, key), "missing");
    return *it;
}

const Json& Object(const Json& obj, const std::string& path, const std::string& key) {
    const Json& v = Member(obj, path, key);
    if (!v.is_object()) Fail(Join(path, key), "must be an object");
    return v;
}

const Json& Array(const Json& obj, const std::string& path, const std::string& key) {
    const Json& v = Member(obj, path, key);
    if (!v.is_array()) Fail(Join(path, key), "must be a list");
    return v;
}

// Returns the value when it fits an int; the rest only picks the wording of the fault. 2.5 or a
// text gives "must be an integer", while 3000000000 is whole but too large for an int and falls
// through to "is out of range".
int ToInt(const Json& v, const std::string& where) {
    if (std::optional<int> n = JsonReader::ToInt(v)) return *n;  // "3.0" included
    if (!v.is_number() || (v.is_number_float() && v.get<double>() != std::floor(v.get<double>())))
        Fail(where, "must be an integer");
    Fail(where, "is out of range");
}

int Int(const Json& obj, const std::string& path, const std::string& key) {
    return ToInt(Member(obj, path, key), Join(path, key));
}

// Accepts whole numbers as well as fractions, so 5 and 5.0 both read as 5.0; a number inside
// quotes is refused.
double Number(const Json& obj, const std::string& path, const std::string& key) {
    const Json& v = Member(obj, path, key);
    if (!v.is_number()) Fail(Join(path, key), "must be a number");
    return v.get<double>();
}

std::string ToString(const Json& v, const std::string& where) {
    if (!v.is_string()) Fail(where, "must be a text");
    return v.get<std::string>();
}

std::string String(const Json& obj, const std::string& path, const std::string& key) {
    return ToString(Member(obj, path, key), Join(path, key));
}

bool Bool(const Json& obj, const std::string& path, const std::string& key) {
    const Json& v = Member(obj, path, key);
    if (!v.is_boolean()) Fail(Join(path, key), "must be true or false");
    return v.get<bool>();
}

// Maps each pair of hex digits to a channel from 0 to 1. "#FF8000FF" gives digits
// 15,15,8,0,0,0,15,15, thus bytes 255,128,0,255 and the colour 1, 0.502, 0, 1.
Color ToColor(const Json& v, const std::string& where) {
    std::string s = ToString(v, where);
    // Lower-case letters yield -1 like any other stray character, so "#ff8000ff" is refused.
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    bool ok = s.size() == 9 && s[0] == '#';
    int digits[8] = {};
    // The length test on ok guards the indexing: a shorter text never enters the loop. The first
    // bad digit clears ok and ends it.
    for (size_t i = 1; ok && i < 9; ++i) ok = (digits[i - 1] = hex(s[i])) >= 0;
    if (!ok) Fail(where, "must be a colour \"#RRGGBBAA\" (upper-case hex), not \"" + s + "\"");
    auto byte = [&](int i) { return (digits[2 * i] * 16 + digits[2 * i + 1]) / 255.f; };
    return Color(byte(0), byte(1), byte(2), byte(3));
}

// Reads one media record, whose required members depend on its kind: a picture needs width and
// height, a sound needs length, sample rate and channels, a video needs width, height and length.
// Members that do not belong to the kind are not looked at, and their fields keep the defaults of
// MediaInfo.
MediaInfo ToMedia(const Json& v, const std::string& where) {
    MediaInfo m;
    if (!v.is_object()) Fail(where, "must be an object");
    m.kind = String(v, where, M::kKind);
    if (m.kind != "picture" && m.kind != "sound" && m.kind != "video" && m.kind != "font" &&
        m.kind != "text")
        Fail(Join(where, M::kKind),
             "must be \"picture\", \"sound\", \"video\", \"font\" or \"text\", not \"" + m.kind +
                 "\"");
    // Fonts and texts are known by their size alone.
    if (m.kind == "font" || m.kind == "text") {
        const Json& size = Member(v, where, M::kBytes);
        // The library counts unsigned values as integers too, so the sign is tested only on signed
        // ones. A float such as 2048.0 is refused here, unlike in Int, which takes whole floats.
        if (!size.is_number_integer() || (!size.is_number_unsigned() && size.get<long long>() < 0))
            Fail(Join(where, M::kBytes), "must be a whole number of bytes");
        m.bytes = size.get<long long>();
        return m;
    }
    const Json& bytes = Member(v, where, M::kBytes);
    if (!bytes.is_number_integer() || (!bytes.is_number_unsigned() && bytes.get<long long>() < 0))
        Fail(Join(where, M::kBytes), "must be a whole number of bytes");
    m.bytes = bytes.get<long long>();
    // Past this point only picture, sound and video remain, so "not a sound" means it has a frame
    // size, and "not a picture" below means it has a duration.
    if (m.kind != "sound") {
        m.width = Int(v, where, M::kWidth);
        m.height = Int(v, where, M::kHeight);
    }
    if (m.kind != "picture") m.length = Number(v, where, M::kLength);
    if (m.kind == "sound") {
        m.sampleRate = Int(v, where, M::kSampleRate);
        m.channels = Int(v, where, M::kChannels);
    }
    return m;
}

// Fills the pack it is given, one section per private method. It holds a reference only, so the
// pack must outlive it. A throw can leave the pack half filled, and the caller must then discard
// it.
class Reader {
  public:
    explicit Reader(ContentPack& pack) : pack_(pack) {}

    // A file member: its relative path is remembered for the check; "" means none.
    std::string File(const Json& v, const std::string& where, const char* kind) {
        std::string rel = ToString(v, where);
        // An empty path is a valid "no file" and leaves no entry, so whoever walks fileRefs meets
        // only real names. The member path is kept beside it, to let a later fault point at the
        // record.
        if (!rel.empty()) pack_.fileRefs.push_back({where, rel, kind});
        return rel;
    }
    std::shared_ptr<Sprite> Picture(const Json& v, const std::string& where) {
        std::string rel = File(v, where, "picture");
        // A null sprite stands for "no picture"; callers store it as it is, so users of the pack
        // must expect null entries.
        if (rel.empty()) return nullptr;
        auto sprite = std::make_shared<Sprite>();
        sprite->path = pack_.PathOf(rel);
        // The size comes from the media table, which is keyed by the relative path, not the
        // resolved one. A picture without an entry is still returned, with the sprite's default
        // size; its absence is no load fault.
        if (auto it = pack_.media.find(rel); it != pack_.media.end()) {
            sprite->width = it->second.width;
            sprite->height = it->second.height;
        }
        return sprite;
    }
    std::shared_ptr<AudioClip> Sound(const Json& v, const std::string& where) {
        std::string rel = File(v, where, "sound");
        if (rel.empty()) return nullptr;
        // The pack's length lets the headless back-end time the clip without decoding it.
        if (auto it = pack_.media.find(rel); it != pack_.media.end() && it->second.length > 0)
            return std::make_shared<AudioClip>(pack_.PathOf(rel), it->second.length);
        return std::make_shared<AudioClip>(pack_.PathOf(rel));
    }
    std::string Video(const Json& v, const std::string& where) {
        std::string rel = File(v, where, "video");
        // Stays empty for "no clip". Resolving an empty name would give the pack's folder, which
        // would look like a real path.
        return rel.empty() ? std::string() : pack_.PathOf(rel);
    }

    // The order matters. ReadMedia must run first because Picture and Sound look sizes and lengths
    // up in its table, and ReadVideos also copies the server files it read. ReadLetters falls back
    // on the lessons, so it must follow ReadVideos. The same order decides which of several faults
    // is reported, and how fileRefs is sorted.
    void Read(const Json& root) {
        if (!root.is_object()) Fail("(top level)", "must be an object");
        // Format and version are settled before anything else, so a foreign or differently
        // versioned document is refused for that reason and not for some member it lacks.
        if (String(root, "", M::kFormat) != "glyphie-content")
            Fail(M::kFormat, "must be \"glyphie-content\"");
        if (Int(root, "", M::kVersion) != 1) Fail(M::kVersion, "must be 1");
        ReadMedia(root);
        ReadVideos(root);
        ReadQuestions(root);
        ReadLeaderboard(root);
        ReadAudio(root);
        ReadLists(root);
        ReadNotifications(root);
        ReadLetters(root);
        ReadFonts(root);
    }

  private:
    void ReadMedia(const Json& root) {
        const Json& media = Object(root, "", M::kMedia);
        // File names hold dots, so the key is put in quoted brackets; joined with a dot it would
        // read like a chain of members.
        for (auto it = media.begin(); it != media.end(); ++it)
            pack_.media[it.key()] =
                ToMedia(it.value(), std::string(M::kMedia) + "[\"" + it.key() + "\"]");
        const Json& server = Object(root, "", M::kServer);
        pack_.server.folder = String(server, M::kServer, M::kFolder);
        pack_.server.remoteConfig = String(server, M::kServer, M::kRemoteConfig);
        const Json& files = Object(server, M::kServer, M::kFiles);
        for (auto it = files.begin(); it != files.end(); ++it) {
            const std::string at = Join(M::kServer, M::kFiles) + "[\"" + it.key() + "\"]";
            MediaInfo m = ToMedia(it.value(), at);
            // The checksum is asked for only here, since ToMedia also serves the local table,
            // whose records need none.
            m.sha256 = String(it.value(), at, M::kSha256);
            pack_.server.files[it.key()] = m;
        }
    }

    void ReadVideos(const Json& root) {
        const std::string path = Join(M::kVideoAsset, M::kDataList);
        const Json& list = Array(Object(root, "", M::kVideoAsset), M::kVideoAsset, M::kDataList);
        pack_.videoAsset = std::make_shared<VideoAsset>();
        // Each server clip's size and checksum are handed to the asset, so users of the lessons
        // can get at them without the pack.
        for (const auto& [name, info] : pack_.server.files)
            pack_.videoAsset->serverFiles[name] = ServerClip{info.bytes, info.sha256};
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = At(path, i);
            const Json& r = list[i];
            VideoData v;
            v.index = Int(r, at, M::kIndex);
            // Picture, Video and Sound take the value itself, not its parent, so the member is
            // fetched first. It must be present even when there is no file; "" says so.
            v.coverImage = Picture(Member(r, at, M::kCoverImage), Join(at, M::kCoverImage));
            v.GlyphieClips = Video(Member(r, at, M::kGlyphieClips), Join(at, M::kGlyphieClips));
            v.SoundClip = Sound(Member(r, at, M::kSoundClip), Join(at, M::kSoundClip));
            v.youtubeURL = String(r, at, M::kYoutubeURL);
            pack_.videoAsset->dataList.push_back(std::move(v));
        }
    }

    void ReadQuestions(const Json& root) {
        const std::string path = Join(M::kQuestionAsset, M::kDataList);
        const Json& list =
            Array(Object(root, "", M::kQuestionAsset), M::kQuestionAsset, M::kDataList);
        pack_.questionAsset = std::make_shared<QuestionAsset>();
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = At(path, i);
            // Values in braces are evaluated left to right, so a record lacking both members is
            // reported for its index first. The order must also match the fields of the record
            // type.
            pack_.questionAsset->dataList.push_back(
                {Int(list[i], at, M::kIndex), Int(list[i], at, M::kVideoIndex)});
        }
    }

    void ReadLeaderboard(const Json& root) {
        const std::string path = Join(M::kLeaderboardAsset, M::kDataList);
        const Json& list =
            Array(Object(root, "", M::kLeaderboardAsset), M::kLeaderboardAsset, M::kDataList);
        pack_.leaderboardAsset = std::make_shared<LeaderboardAsset>();
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = At(path, i);
            pack_.leaderboardAsset->dataList.push_back({Int(list[i], at, M::kIndex),
                                                        String(list[i], at, M::kName),
                                                        Int(list[i], at, M::kMedal)});
        }
    }

    void ReadAudio(const Json& root) {
        const std::string path = Join(M::kAudioAsset, M::kAudioDataSet);
        const Json& list =
            Array(Object(root, "", M::kAudioAsset), M::kAudioAsset, M::kAudioDataSet);
        pack_.audioAsset = std::make_shared<AudioAsset>();
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = At(path, i);
            int type = Int(list[i], at, M::kAudioType);
            // Checked before the cast, because casting would let a number such as 6 through as an
            // AudioType without a name.
            if (type < 1 || type > 5)
                Fail(Join(at, M::kAudioType), std::to_string(type) + " is not a sound type (1..5)");
            // An entry with an empty path is still added, with a null clip, so the type remains
            // listed.
            pack_.audioAsset->audioDataSet.emplace_back(
                static_cast<AudioType>(type),
                Sound(Member(list[i], at, M::kAudioClip), Join(at, M::kAudioClip)));
        }
    }

    void ReadLists(const Json& root) {
        const Json& songs =
            Array(Object(root, "", M::kBackgroundMusic), M::kBackgroundMusic, M::kSong);
        // Empty paths add null entries instead of being skipped, here and in the picture lists
        // below, so positions in the pack match positions in the JSON list.
        for (size_t i = 0; i < songs.size(); ++i)
            pack_.backgroundMusic.push_back(
                Sound(songs[i], At(Join(M::kBackgroundMusic, M::kSong), i)));
        const Json& glyphies =
            Array(Object(root, "", M::kGlyphieMain), M::kGlyphieMain, M::kGlyphies);
        for (size_t i = 0; i < glyphies.size(); ++i)
            pack_.glyphies.push_back(
                Picture(glyphies[i], At(Join(M::kGlyphieMain, M::kGlyphies), i)));

        const Json& anim = Object(root, "", M::kTextAnim);
        const Json& contents = Array(anim, M::kTextAnim, M::kContents);
        for (size_t i = 0; i < contents.size(); ++i)
            pack_.textAnim._contents.push_back(
                ToString(contents[i], At(Join(M::kTextAnim, M::kContents), i)));
        pack_.textAnim._timeInterval =
            static_cast<float>(Number(anim, M::kTextAnim, M::kTimeInterval));

        // Optional: the collection tiles.
        if (root.contains(M::kVideoItems)) {
            const Json& items = Array(root, "", M::kVideoItems);
            // Each tile is an object holding a videoIndex, not a bare number. Without the list
            // videoItems stays empty, which is no fault.
            for (size_t i = 0; i < items.size(); ++i)
                pack_.videoItems.push_back(Int(items[i], At(M::kVideoItems, i), M::kVideoIndex));
        }

        const Json& game = Object(root, "", M::kScreenInGame);
        pack_.screenInGame.answerTime =
            static_cast<float>(Number(game, M::kScreenInGame, M::kAnswerTime));
        pack_.screenInGame.answerButtons = Int(game, M::kScreenInGame, M::kAnswerButtons);

        const std::string lb = M::kPopupLeaderboard;
        const Json& board = Object(root, "", lb);
        const Json& icons = Array(board, lb, M::kSpecialRankIcon);
        for (size_t i = 0; i < icons.size(); ++i)
            pack_.popupLeaderboard.specialRankIcon.push_back(
                Picture(icons[i], At(Join(lb, M::kSpecialRankIcon), i)));
        // Icons and colours are separate lists read independently; their lengths are not compared
        // here.
        const Json& colors = Array(board, lb, M::kSpecialRankColor);
        for (size_t i = 0; i < colors.size(); ++i)
            pack_.popupLeaderboard.specialRankColor.push_back(
                ToColor(colors[i], At(Join(lb, M::kSpecialRankColor), i)));
        pack_.popupLeaderboard.colorNormal =
            ToColor(Member(board, lb, M::kColorNormal), Join(lb, M::kColorNormal));
    }

    void ReadNotifications(const Json& root) {
        const std::string path = Join(M::kNotificationConfig, M::kDataList);
        const Json& list =
            Array(Object(root, "", M::kNotificationConfig), M::kNotificationConfig, M::kDataList);
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = At(path, i);
            const Json& r = list[i];
            NotiData n;
            n.channelID = String(r, at, M::kChannelID);
            n.channelName = String(r, at, M::kChannelName);
            n.channelDes = String(r, at, M::kChannelDes);
            n.canShowBadge = Bool(r, at, M::kCanShowBadge);
            n.canBypassDnd = Bool(r, at, M::kCanBypassDnd);
            n.enableLights = Bool(r, at, M::kEnableLights);
            n.enableVibration = Bool(r, at, M::kEnableVibration);
            const Json& pattern = Array(r, at, M::kVirationPattern);
            for (size_t k = 0; k < pattern.size(); ++k) {
                // Read as 64-bit values, so ToInt with its int range is not used. The stricter
                // test also refuses whole floats: 200 passes, 200.0 does not.
                if (!pattern[k].is_number_integer())
                    Fail(At(Join(at, M::kVirationPattern), k), "must be an integer");
                n.virationPattern.push_back(pattern[k].get<int64_t>());
            }
            n.explicitID = Int(r, at, M::kExplicitID);
            n.title = String(r, at, M::kTitle);
            n.content = String(r, at, M::kContent);
            n.group = String(r, at, M::kGroup);
            n.smallIconName = String(r, at, M::kSmallIconName);
            n.largeIconName = String(r, at, M::kLargeIconName);
            n.notiType = Int(r, at, M::kNotiType);
            pack_.notificationConfig.push_back(std::move(n));
        }
        const Json& texts = Array(root, "", M::kNotificationContents);
        for (size_t i = 0; i < texts.size(); ++i)
            pack_.notificationContents.push_back(
                ToString(texts[i], At(M::kNotificationContents, i)));
        const Json& icons = Object(root, "", M::kNotificationIcons);
        // The object's keys are free names and become the map's keys. An icon with an empty path
        // is kept as a null sprite, so finding a key does not prove there is a picture.
        for (auto it = icons.begin(); it != icons.end(); ++it)
            pack_.notificationIcons[it.key()] =
                Picture(it.value(), Join(M::kNotificationIcons, it.key()));
    }

    void ReadLetters(const Json& root) {
        const Json& list = Array(root, "", M::kLetters);
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string at = At(M::kLetters, i);
            LetterData l;
            l.letter = String(list[i], at, M::kLetter);
            l.word = String(list[i], at, M::kWord);
            l.videoIndex = Int(list[i], at, M::kVideoIndex);
            l.color = ToColor(Member(list[i], at, M::kColor), Join(at, M::kColor));
            l.drawingPage =
                Picture(Member(list[i], at, M::kDrawingPage), Join(at, M::kDrawingPage));
            // Packs made before the letters had recordings of their own: the lesson's.
            const VideoData* lesson =
                l.videoIndex >= 0 ? pack_.videoAsset->GetData(l.videoIndex) : nullptr;
            // Picks the letter's own recording, else the lesson's. A missing member and an empty
            // path both leave clip null and so lead to the fallback. The lesson's clip is shared,
            // not copied, and up to three sounds of a letter can be the same object. With no
            // lesson, or a lesson without a clip, the result is null.
            auto sound = [&](const char* member) {
                std::shared_ptr<AudioClip> clip;
                if (list[i].contains(member)) clip = Sound(list[i][member], Join(at, member));
                return clip || !lesson ? clip : lesson->SoundClip;
            };
            l.nameSound = sound(M::kNameSound);
            l.phonicSound = sound(M::kPhonicSound);
            l.wordSound = sound(M::kWordSound);
            if (list[i].contains(M::kWordPicture))
                l.wordPicture = Picture(list[i][M::kWordPicture], Join(at, M::kWordPicture));
            // The same fallback for the picture: a letter without one of its own shares the
            // lesson's cover sprite.
            if (!l.wordPicture && lesson) l.wordPicture = lesson->coverImage;
            pack_.letters.push_back(std::move(l));
        }
    }

    // Optional as a whole; when given, the reader font and its licence are required.
    void ReadFonts(const Json& root) {
        if (!root.contains(M::kFonts)) return;
        const Json& fonts = Object(root, "", M::kFonts);
        // Fonts differ from other file members in that an empty path is a fault. To ship no bold
        // face, leave the member out; giving it as "" makes the load fail.
        auto file = [&](const char* member, const char* kind) {
            std::string rel = File(Member(fonts, M::kFonts, member), Join(M::kFonts, member), kind);
            if (rel.empty()) Fail(Join(M::kFonts, member), "must name a file");
            return pack_.PathOf(rel);
        };
        pack_.fonts.reader = file(M::kReader, "font");
        if (fonts.contains(M::kReaderBold)) pack_.fonts.readerBold = file(M::kReaderBold, "font");
        pack_.fonts.licence = file(M::kLicence, "text");
    }

    // Owned by Parse, which also decides whether it is handed out.
    ContentPack& pack_;
};
}  // namespace

// The search runs over this pack's own list, so the pointer must not be used after the pack is
// gone or its letters change.
const LetterData* ContentPack::LetterOf(int videoIndex) const {
    return LetterData::Find(letters, videoIndex);
}

std::string ContentPack::ReaderFont() const {
    return fonts.readerBold.empty() ? fonts.reader : fonts.readerBold;
}

// Adds a slash only where one is lacking: "assets" and "assets/" both turn "a.png" into
// "assets/a.png". With an empty folder the path is left relative.
std::string ContentPack::PathOf(const std::string& relative) const {
    if (assetsDir.empty()) return relative;
    return assetsDir.back() == '/' ? assetsDir + relative : assetsDir + "/" + relative;
}

std::shared_ptr<ContentPack> ContentPack::Load(const std::string& assetsDir, std::string* error) {
    const std::string file = assetsDir + "/" + kFileName;
    // One read decides success; whether the file exists is asked only after a failure, to choose
    // between "is missing" and "cannot be read".
    std::optional<std::string> text = Files::ReadAllBytes(file);
    if (!text) {
        if (error)
            *error = std::string(kFileName) + ": the content file " + file +
                     (Files::Exists(file) ? " cannot be read" : " is missing");
        return nullptr;
    }
    return Parse(*text, assetsDir, error);
}

// Gives either a complete pack or null, never a partly read one. The error text is written on
// failure only and may be null when the caller does not want it.
std::shared_ptr<ContentPack> ContentPack::Parse(const std::string& text,
                                                const std::string& assetsDir, std::string* error) {
    std::string why;
    std::optional<Json> parsed = JsonReader::Parse<Json>(text, &why);
    if (!parsed) {
        // A syntax error is just "not valid JSON"; nesting past the limit says so.
        const bool deep = JsonReader::Deeper(text, JsonReader::kMaxDepth);
        if (error) *error = std::string(kFileName) + ": " + (deep ? why : "not valid JSON");
        return nullptr;
    }
    const Json& root = *parsed;
    auto pack = std::make_shared<ContentPack>();
    pack->assetsDir = assetsDir;
    try {
        // The Reader is a temporary that fills the pack through a reference and is gone before the
        // pack is returned.
        Reader(*pack).Read(root);
    } catch (const LoadError& e) {
        if (error) *error = std::string(kFileName) + ": " + e.what();
        return nullptr;
    } catch (const nlohmann::json::exception& e) {
        // Catches what the JSON library itself throws during the read. Such a text carries the
        // library's wording, without the member path that Fail adds.
        if (error) *error = std::string(kFileName) + ": " + e.what();
        return nullptr;
    }
    return pack;
}
