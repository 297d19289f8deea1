#pragma once

// Keys of the key-value store that the quiz owns ("done_rate" is shared: content/StoreKeys.h).
namespace QuizKeys {
// Shows of the quiz home and play screens, counted toward the rating prompt.
inline constexpr const char* kShowRate = "show_rate";
}  // namespace QuizKeys
