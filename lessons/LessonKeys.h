#pragma once

#include <fmt/format.h>

#include <string>

// Keys of the key-value store that the lessons own (the shared ones are in content/StoreKeys.h).
namespace LessonKeys {
// "{0}_level" with {0} the collection's number: the clip reached in it.
inline constexpr const char* kLevelPattern = "{0}_level";
// "video_unlock_{0}" with {0} the clip's number: the clip was unlocked by a reward.
inline constexpr const char* kVideoUnlockPattern = "video_unlock_{0}";
inline constexpr const char* kWatched = "watched";
inline constexpr const char* kQuorlCount = "quorl_count";
inline constexpr const char* kDoneWatched = "done_watched";
// The one-time hint hands.
inline constexpr const char* kDoneList = "done_list";
inline constexpr const char* kDoneReplay = "done_replay";
inline constexpr const char* kDoneNext = "done_next";

inline std::string Level(int indexMode) {
    return fmt::format(fmt::runtime(kLevelPattern), indexMode);
}
inline std::string VideoUnlock(int index) {
    return fmt::format(fmt::runtime(kVideoUnlockPattern), index);
}
}  // namespace LessonKeys
