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
}  // namespace StoreKeys
