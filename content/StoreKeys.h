#pragma once

// Keys of the key-value store that belong to no single feature: the user record and the marks
// and counters that several features share. Stored data is found by these exact spellings, so
// a changed value loses what children have already stored.
namespace StoreKeys {
// The user record (DataUser), Base64 of its compact JSON.
inline constexpr const char* kDataUser = "DataUser";
// Written once, on the first start of the story scene; nothing reads it.
inline constexpr const char* kQuorlMix = "quorl_mix";
// Returns to the main menu from the letter clips and from the drawing area.
inline constexpr const char* kRate = "rate";
// Present once a rating prompt has been offered (the clip screen and the quiz screens).
inline constexpr const char* kDoneRate = "done_rate";

// What the parents' corner shows, recorded by the lessons, the quiz and the app's frame time
// (LearningRecord). Clips are named by their record number, as in the lesson keys.
// JSON array of the clips the child has watched to the end: [0,3,4].
inline constexpr const char* kLettersMet = "letters_met";
// JSON object from a clip's number to its quiz answers, [right, wrong]: {"3":[2,1]}.
inline constexpr const char* kQuizAnswers = "quiz_answers";
// JSON object from a local date to the whole seconds played in the foreground that day; only
// the last seven days are kept: {"2026-12-25":640}.
inline constexpr const char* kPlayTime = "play_time";
}  // namespace StoreKeys
