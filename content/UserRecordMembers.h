#pragma once

// The JSON members of the stored user record (DataSaveUser), in stored order. Records already
// on devices are read by these exact spellings.
namespace UserRecordMembers {
inline constexpr const char* kStartTimeString = "startTimeString";
inline constexpr const char* kIsVibrationOn = "isVibrationOn";
inline constexpr const char* kIsMusicOn = "isMusicOn";
inline constexpr const char* kIsSoundOn = "isSoundOn";
inline constexpr const char* kMedal = "medal";
inline constexpr const char* kUnclearQuestions = "unclearQuestions";
inline constexpr const char* kClearedQuestions = "clearedQuestions";
}  // namespace UserRecordMembers
