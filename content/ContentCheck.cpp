/*
 * Proves that a loaded content pack hangs together before the app uses it, and stops at the first
 * fault found. Check runs a fixed series of passes over the lists in memory, then compares the
 * pack's file references with the disk. A pass that finds a fault calls Fail, whose exception
 * unwinds to Check and becomes the returned text, so the passes need no result of their own. The
 * passes change nothing in the pack, but later ones rely on earlier ones: the asset pointers are
 * tested before any pass follows them. LoadAndCheck puts loading in front and hands out the pack
 * only when no message came back.
 */
#include "content/ContentCheck.h"

#include <filesystem>
#include <set>
#include <stdexcept>

#include "content/ContentPack.h"
#include "framework/AudioType.h"

namespace {
// Internal to the check: the first fault, worded with its member path.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws rather than returns, so code after a failed test may rely on what was tested. A caller
// that went on past a Fail would dereference null pointers or end iterators.
[[noreturn]] void Fail(const std::string& where, const std::string& why) {
    throw Fault(where + ": " + why);
}

// Counts from 0, as the lists do: At("letters", 2) gives "letters[2]", the third entry. Callers
// append the member, as in "letters[2].word".
std::string At(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// Judges the text of the path alone and does not touch the disk. Splits at each "/" and refuses an
// empty, "." or ".." part, so "a//b" and "a/../b" both fail.
bool SafeRelativePath(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos) return false;
    // A NUL ends the name for every file call, so the pack would name one file and open
    // another; other control characters have no place in a file name either.
    for (char c : p)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    size_t start = 0;
    // The "<=" is what catches a trailing slash. For "a/" the first part ends at 1 and start
    // becomes 2, equal to the size; one more round finds an empty part and refuses it. For "a"
    // start becomes 2, past the size of 1, and the loop ends.
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        std::string part = p.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Compares the file's size with the pack's number, not its contents: a damaged file of the right
// length passes. The message opens with the caller's member path, so the same fault can be
// reported against a referring field or against the media entry.
void CheckDiskFile(const ContentPack& pack, const std::string& where, const std::string& rel,
                   const MediaInfo& info) {
    // The error_code overloads keep the filesystem calls from throwing. Check catches Fault alone,
    // so a filesystem_error would pass through it instead of becoming a message.
    std::error_code ec;
    const std::string full = pack.PathOf(rel);
    if (!std::filesystem::is_regular_file(full, ec)) Fail(where, "file " + rel + " is missing");
    auto size = std::filesystem::file_size(full, ec);
    if (ec) Fail(where, "file " + rel + " cannot be read");
    if (static_cast<long long>(size) != info.bytes)
        Fail(where, "file " + rel + " has " + std::to_string(size) + " bytes, the pack says " +
                        std::to_string(info.bytes));
}

// Works in two directions: first from each reference to its media entry and file, then over media
// itself, which also covers entries that nothing refers to. A file that is both referred to and
// listed is looked at twice, and the first pass names the field that uses it.
void CheckFiles(const ContentPack& pack) {
    for (const auto& ref : pack.fileRefs) {
        // Must come before the path is joined and looked up on disk, so that a path such as "../x"
        // is refused without being followed.
        if (!SafeRelativePath(ref.path))
            Fail(ref.field, "\"" + ref.path +
                                "\" is not a relative path inside the pack (no leading \"/\", "
                                "no \"..\", \"/\" as separator)");
        auto it = pack.media.find(ref.path);
        // A font and its licence need not be listed: their size is all "media" could say.
        const bool optional = ref.kind == "font" || ref.kind == "text";
        // Without a media entry there is no size or kind to compare, so existence is the whole
        // test. A font or licence that is listed goes on to the full checks below, like any other
        // file.
        if (it == pack.media.end() && optional) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(pack.PathOf(ref.path), ec))
                Fail(ref.field, "file " + ref.path + " is missing");
            continue;
        }
        if (it == pack.media.end()) Fail(ref.field, "file " + ref.path + " is not listed in media");
        if (it->second.kind != ref.kind)
            Fail(ref.field, "file " + ref.path + " is a " + it->second.kind + ", a " + ref.kind +
                                " is needed");
        CheckDiskFile(pack, ref.field, ref.path, it->second);
    }
    for (const auto& [rel, info] : pack.media) {
        const std::string where = "media[\"" + rel + "\"]";
        if (!SafeRelativePath(rel)) Fail(where, "is not a relative path inside the pack");
        CheckDiskFile(pack, where, rel, info);
    }
}

// The index of a video record that is a real lesson (not a placeholder), or null.
const VideoData* Lesson(const ContentPack& pack, int index) {
    // Placeholders carry index -1, so a negative reference can never count as a lesson. Callers
    // must test the result for null.
    if (index < 0) return nullptr;
    return pack.videoAsset->GetData(index);
}

void CheckVideos(const ContentPack& pack) {
    const auto& list = pack.videoAsset->dataList;
    // The index the next real lesson must have; placeholders do not advance it. Indices 0, -1, 1
    // pass, while 0, -1, 2 fail at dataList[2] with "2 where 1 is expected". At the end it is also
    // the number of lessons.
    int next = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = At("videoAsset.dataList", i);
        const VideoData& v = list[i];
        if (v.index == -1) {
            if (v.coverImage || !v.GlyphieClips.empty() || v.SoundClip || !v.youtubeURL.empty())
                Fail(at, "a placeholder (index -1) must have every other member \"\"");
            continue;
        }
        // The player uses the playlist position as the record number.
        if (v.index != next)
            Fail(at + ".index", std::to_string(v.index) + " where " + std::to_string(next) +
                                    " is expected (records are numbered 0, 1, 2, ... in list "
                                    "order; -1 marks a placeholder)");
        ++next;
        if (!v.coverImage) Fail(at + ".coverImage", "a lesson needs its picture");
        if (!v.SoundClip) Fail(at + ".SoundClip", "a lesson needs its sound");
        const bool packaged = !v.GlyphieClips.empty();
        const bool served = !v.youtubeURL.empty();
        // Equal means both or neither is set, and both cases are faults: a lesson has exactly one
        // source for its clip. The message depends on which case it is.
        if (packaged == served)
            Fail(at + ".youtubeURL", packaged ? "must be \"\" when GlyphieClips is set"
                                              : "must name the clip's file when GlyphieClips "
                                                "is \"\"");
        if (served) {
            if (!ContentCheck::IsPlainFileName(v.youtubeURL))
                Fail(at + ".youtubeURL",
                     "\"" + v.youtubeURL +
                         "\" is not a plain file name (letters, digits, \".\", \"_\", \"-\"; "
                         "not starting with \".\")");
            if (!pack.server.files.count(v.youtubeURL))
                Fail(at + ".youtubeURL", "\"" + v.youtubeURL + "\" is not in server.files");
        }
    }
    if (next == 0) Fail("videoAsset.dataList", "has no lesson");
}

void CheckQuestions(const ContentPack& pack) {
    const auto& list = pack.questionAsset->dataList;
    if (list.empty()) Fail("questionAsset.dataList", "has no question (at least one is needed)");
    // "seen" holds question indices, which must be unique but may come in any order. "letters"
    // holds the distinct lessons asked about, so repeats are welcome there.
    std::set<int> seen, letters;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = At("questionAsset.dataList", i);
        if (!seen.insert(list[i].index).second)
            Fail(at + ".index", std::to_string(list[i].index) + " is used twice");
        if (!Lesson(pack, list[i].videoIndex))
            Fail(at + ".videoIndex",
                 std::to_string(list[i].videoIndex) + " names no lesson of videoAsset.dataList");
        letters.insert(list[i].videoIndex);
    }
    const int buttons = pack.screenInGame.answerButtons;
    if (buttons < 3) Fail("screenInGame.answerButtons", "must be at least 3");
    // Written as a negated ">" so that a NaN fails too; "<= 0" would let it through.
    if (!(pack.screenInGame.answerTime > 0)) Fail("screenInGame.answerTime", "must be above 0");
    // Counts distinct lessons, not questions: ten questions about two lessons still fail with 3
    // buttons.
    if (static_cast<int>(letters.size()) < buttons)
        Fail("questionAsset.dataList",
             "asks about " + std::to_string(letters.size()) + " distinct letters; the quiz's " +
                 std::to_string(buttons) + " answer buttons need at least as many");
}

void CheckLeaderboard(const ContentPack& pack) {
    const auto& list = pack.leaderboardAsset->dataList;
    if (list.size() < 4)
        Fail("leaderboardAsset.dataList",
             "has " + std::to_string(list.size()) + " rivals; at least 4 are needed");
    std::set<int> seen;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = At("leaderboardAsset.dataList", i);
        if (!seen.insert(list[i].index).second)
            Fail(at + ".index", std::to_string(list[i].index) + " is used twice");
        // Equal medals are allowed: 50, 30, 30 passes, while 50, 30, 40 fails at the third entry.
        // Comparing neighbours is enough to prove the order of the whole list.
        if (i > 0 && list[i].medal > list[i - 1].medal)
            Fail(at + ".medal", std::to_string(list[i].medal) + " is more than the entry above (" +
                                    std::to_string(list[i - 1].medal) +
                                    "): the list must be in place order, most medals first");
    }
}

void CheckSounds(const ContentPack& pack) {
    const auto& set = pack.audioAsset->audioDataSet;
    std::set<AudioType> types;
    for (size_t i = 0; i < set.size(); ++i) {
        if (!set[i].audioClip)
            Fail(At("audioAsset.audioDataSet", i) + ".audioClip", "must name a sound");
        types.insert(set[i].audioType);
    }
    // Each AudioType value from 1 to 5 needs at least one sound. Several sounds of one type pass,
    // and so do types outside that range, which are not looked at here. A new type that must have
    // a sound needs this bound raised.
    for (int t = 1; t <= 5; ++t)
        if (!types.count(static_cast<AudioType>(t)))
            Fail("audioAsset.audioDataSet",
                 "has no sound for " + AudioTypeName(static_cast<AudioType>(t)));
    if (pack.backgroundMusic.size() < 2)
        Fail("backgroundMusic.Song", "has " + std::to_string(pack.backgroundMusic.size()) +
                                         " tracks; at least 2 are needed");
    for (size_t i = 0; i < pack.backgroundMusic.size(); ++i)
        if (!pack.backgroundMusic[i]) Fail(At("backgroundMusic.Song", i), "must name a track");
}

void CheckLists(const ContentPack& pack) {
    if (pack.glyphies.empty()) Fail("glyphieMain.Glyphies", "has no picture");
    for (size_t i = 0; i < pack.glyphies.size(); ++i)
        if (!pack.glyphies[i]) Fail(At("glyphieMain.Glyphies", i), "must name a picture");
    if (pack.textAnim._contents.empty()) Fail("textAnim._contents", "has no text");
    if (!(pack.textAnim._timeInterval > 0)) Fail("textAnim._timeInterval", "must be above 0");
    // An empty list passes, since videoItems is optional; only the entries present must name
    // lessons.
    for (size_t i = 0; i < pack.videoItems.size(); ++i)
        if (!Lesson(pack, pack.videoItems[i]))
            Fail(At("videoItems", i) + ".videoIndex",
                 std::to_string(pack.videoItems[i]) + " names no lesson of videoAsset.dataList");
    const auto& board = pack.popupLeaderboard;
    // The size must be proved first, because the loop below indexes 0 to 2 without looking at it.
    if (board.specialRankIcon.size() != 3)
        Fail("popupLeaderboard.specialRankIcon", "must name 3 pictures");
    for (size_t i = 0; i < 3; ++i)
        if (!board.specialRankIcon[i])
            Fail(At("popupLeaderboard.specialRankIcon", i), "must name a picture");
    if (board.specialRankColor.size() != 3)
        Fail("popupLeaderboard.specialRankColor", "must hold 3 colours");
    for (size_t i = 0; i < pack.letters.size(); ++i) {
        const std::string at = At("letters", i);
        if (!Lesson(pack, pack.letters[i].videoIndex))
            Fail(at + ".videoIndex", std::to_string(pack.letters[i].videoIndex) +
                                         " names no lesson of videoAsset.dataList");
        if (!pack.letters[i].drawingPage) Fail(at + ".drawingPage", "must name a picture");
        if (pack.letters[i].letter.empty()) Fail(at + ".letter", "is empty");
    }
}

void CheckNotifications(const ContentPack& pack) {
    if (pack.notificationContents.empty())
        Fail("notificationContents", "has no text (at least one is needed)");
    for (size_t i = 0; i < pack.notificationContents.size(); ++i)
        if (pack.notificationContents[i].empty()) Fail(At("notificationContents", i), "is empty");
    // Explicit IDs must be unique across the records; channel IDs may repeat and need only be
    // non-empty.
    std::set<int> ids;
    for (size_t i = 0; i < pack.notificationConfig.size(); ++i) {
        const std::string at = At("notificationConfig.dataList", i);
        const NotiData& n = pack.notificationConfig[i];
        if (n.channelID.empty()) Fail(at + ".channelID", "is empty");
        if (!ids.insert(n.explicitID).second)
            Fail(at + ".explicitID", std::to_string(n.explicitID) + " is used twice");
        // A name that is listed but has no picture behind it fails just like an unknown name.
        // "member" says which of the two icon fields is at fault.
        auto icon = [&](const std::string& name, const char* member) {
            auto it = pack.notificationIcons.find(name);
            if (it == pack.notificationIcons.end() || !it->second)
                Fail(at + "." + member, "\"" + name + "\" is not a picture of notificationIcons");
        };
        icon(n.smallIconName, "smallIconName");
        icon(n.largeIconName, "largeIconName");
    }
}

void CheckServer(const ContentPack& pack) {
    for (const auto& [name, info] : pack.server.files) {
        if (!ContentCheck::IsPlainFileName(name))
            Fail("server.files[\"" + name + "\"]", "is not a plain file name");
        if (info.kind != "video") Fail("server.files[\"" + name + "\"].kind", "must be video");
        // Tests the form of the digest only; nothing is hashed here. Upper-case digits fail.
        const bool hex = info.sha256.size() == 64 &&
                         info.sha256.find_first_not_of("0123456789abcdef") == std::string::npos;
        if (!hex)
            Fail("server.files[\"" + name + "\"].sha256",
                 "must be 64 lower-case hex digits (the SHA-256 of the file)");
    }
}
}  // namespace

bool ContentCheck::IsPlainFileName(const std::string& name) {
    // Refusing a leading dot also rules out "." and "..", and "/" is not among the allowed
    // characters, so the name cannot point into another folder. Dots further on are fine: "a..b"
    // passes.
    if (name.empty() || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string ContentCheck::Check(const ContentPack& pack) {
    try {
        // Every pass after this follows at least one of these pointers or assumes a loaded pack,
        // so this test has to stay first.
        if (!pack.videoAsset || !pack.questionAsset || !pack.leaderboardAsset || !pack.audioAsset)
            Fail("(top level)", "the pack is not loaded");
        CheckVideos(pack);
        CheckQuestions(pack);
        CheckLeaderboard(pack);
        CheckSounds(pack);
        CheckLists(pack);
        CheckNotifications(pack);
        CheckServer(pack);
        // Runs last because it alone goes to the disk; faults in the lists are reported before any
        // file is opened or measured.
        CheckFiles(pack);
    } catch (const Fault& f) {
        return std::string(ContentPack::kFileName) + ": " + f.what();
    }
    return {};
}

std::shared_ptr<ContentPack> ContentCheck::LoadAndCheck(const std::string& assetsDir,
                                                        std::string* error) {
    std::string why;
    auto pack = ContentPack::Load(assetsDir, &why);
    if (pack) why = Check(*pack);
    // One test serves both stages: "why" holds the loader's message if there is no pack, otherwise
    // the result of Check. A pack that fails the check is released here, and "error" may be null
    // when the caller wants no text.
    if (!why.empty()) {
        if (error) *error = "Broken content pack in " + assetsDir + ": " + why;
        return nullptr;
    }
    return pack;
}
