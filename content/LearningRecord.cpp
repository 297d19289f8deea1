/*
 * Keeps three small JSON records in the key-value store. Each recorder reads the current value
 * through its own reader, changes it in memory and writes the whole value back. The readers skip
 * malformed entries, so those also vanish from the store on the next write.
 */
#include "content/LearningRecord.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "content/StoreKeys.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"

namespace {
using Json = nlohmann::json;

// The stored JSON of `key`, or `fallback` when it is missing, unreadable or of another shape.
Json Read(const KeyValueStore& store, const char* key, Json fallback) {
    if (!store.HasKey(key)) return fallback;
    Json value = Json::parse(store.GetString(key), nullptr, false);
    // The fallback doubles as the expected shape: an object stored where an array is wanted yields
    // the empty array.
    if (value.is_discarded() || value.type() != fallback.type()) return fallback;
    return value;
}

// The first ten characters of the ISO text are the date, such as 2026-12-25, which serves as the
// member name.
std::string DayText(const LocalDateTime& t) {
    return LocalClock::ToIso(t.WithTime(0, 0, 0)).substr(0, 10);
}

int Count(const Json& v) {
    return v.is_number_integer() ? v.get<int>() : 0;
}
}  // namespace

KeyValueStore& LearningRecord::Store() {
    return Engine::Current()->store();
}

void LearningRecord::RecordClipWatched(KeyValueStore& store, int clip) {
    std::set<int> watched = ClipsWatched(store);
    // insert reports false for a clip already in the set, so watching it again writes nothing.
    if (clip < 0 || !watched.insert(clip).second) return;
    store.SetString(StoreKeys::kLettersMet, Json(watched).dump());
}

std::set<int> LearningRecord::ClipsWatched(const KeyValueStore& store) {
    std::set<int> watched;
    for (const Json& v : Read(store, StoreKeys::kLettersMet, Json::array()))
        if (v.is_number_integer() && v.get<int>() >= 0) watched.insert(v.get<int>());
    return watched;
}

void LearningRecord::RecordAnswer(KeyValueStore& store, int clip, bool right) {
    if (clip < 0) return;
    std::map<int, Answers> all = QuizAnswers(store);
    Answers& a = all[clip];
    (right ? a.right : a.wrong) += 1;
    // JSON member names are text, so clip 3 with two right answers and one wrong becomes
    // "3":[2,1].
    Json out = Json::object();
    for (const auto& [number, counts] : all)
        out[std::to_string(number)] = Json::array({counts.right, counts.wrong});
    store.SetString(StoreKeys::kQuizAnswers, out.dump());
}

std::map<int, LearningRecord::Answers> LearningRecord::QuizAnswers(const KeyValueStore& store) {
    std::map<int, Answers> all;
    const Json stored = Read(store, StoreKeys::kQuizAnswers, Json::object());
    for (const auto& [name, counts] : stored.items()) {
        int clip = -1;
        try {
            size_t used = 0;
            clip = std::stoi(name, &used);
            // stoi stops at the first non-digit: "3x" gives 3 with one character used out of two,
            // so the name is refused. Text without a number, or one too large for int, throws
            // instead.
            if (used != name.size()) clip = -1;
        } catch (const std::exception&) {
            clip = -1;
        }
        if (clip < 0 || !counts.is_array() || counts.size() != 2) continue;
        all[clip] = {Count(counts[0]), Count(counts[1])};
    }
    return all;
}

void LearningRecord::AddPlayTime(KeyValueStore& store, const LocalDateTime& now, int seconds) {
    if (seconds <= 0) return;
    Json out = Json::object();
    // Rebuilding from the week's days is what drops older ones; days without play are not stored.
    for (const DayTime& d : PlayTimeWeek(store, now)) {
        int s = d.seconds;
        if (d.day == now.WithTime(0, 0, 0)) s += seconds;
        if (s > 0) out[DayText(d.day)] = s;
    }
    store.SetString(StoreKeys::kPlayTime, out.dump());
}

std::vector<LearningRecord::DayTime> LearningRecord::PlayTimeWeek(const KeyValueStore& store,
                                                                  const LocalDateTime& now) {
    const Json stored = Read(store, StoreKeys::kPlayTime, Json::object());
    std::vector<DayTime> week;
    const LocalDateTime today = now.WithTime(0, 0, 0);
    // Counts back from 6 to 0, so the oldest day comes first and today last.
    for (int back = kDaysKept - 1; back >= 0; --back) {
        const LocalDateTime day = today.AddDays(-back);
        const auto it = stored.find(DayText(day));
        // A missing day, a non-integer or a negative number counts as 0 seconds.
        week.push_back({day, it == stored.end() ? 0 : std::max(0, Count(*it))});
    }
    return week;
}
