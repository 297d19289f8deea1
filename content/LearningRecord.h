#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/LocalClock.h"

class KeyValueStore;

// What the child has done, kept for the parents' corner: the letter clips watched to the end,
// the quiz answers per letter and the time played on each of the last seven days. Each lives
// under a key of its own (StoreKeys) as a small JSON text; a value that cannot be read counts
// as nothing recorded and is replaced on the next record. A clip is named by its record number.
class LearningRecord {
  public:
    struct Answers {
        int right = 0;
        int wrong = 0;
        bool operator==(const Answers&) const = default;
    };
    struct DayTime {
        LocalDateTime day;  // midnight of the day
        int seconds = 0;
    };
    static constexpr int kDaysKept = 7;

    static void RecordClipWatched(KeyValueStore& store, int clip);
    static std::set<int> ClipsWatched(const KeyValueStore& store);

    static void RecordAnswer(KeyValueStore& store, int clip, bool right);
    static std::map<int, Answers> QuizAnswers(const KeyValueStore& store);

    // Adds whole seconds to `now`'s day and drops days older than the last seven.
    static void AddPlayTime(KeyValueStore& store, const LocalDateTime& now, int seconds);
    // The last seven days up to `now`'s, oldest first, each with its seconds (0 when none).
    static std::vector<DayTime> PlayTimeWeek(const KeyValueStore& store, const LocalDateTime& now);

    // The engine's store, for the recording hooks of the features.
    static KeyValueStore& Store();
};
