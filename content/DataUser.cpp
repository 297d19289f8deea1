/*
 * Keeps the player's progress: which questions are still open, the medal total, the rank it earns
 * and the settings. The record is loaded or created first; until then dataSave is null and the
 * changing methods do nothing. A round draws a question with LoadNewQuestion and closes with
 * SaveProgress, which files that same current question as cleared. Changes are written to the
 * store at once through DataManager.
 */
#include "content/DataUser.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "content/LeaderboardAsset.h"
#include "content/QuestionAsset.h"
#include "content/StoreKeys.h"
#include "content/VideoAsset.h"
#include "framework/AudioManager.h"
#include "framework/DataManager.h"
#include "platform/Engine.h"
#include "platform/LocalClock.h"
#include "platform/Log.h"
#include "platform/Random.h"

std::string DataUser::StoreKey() const {
    return StoreKeys::kDataUser;
}

// Replaces any record held so far. Every question of the content starts as unclear; without a
// question asset the list stays empty until a later load fills it.
void DataUser::NewData() {
    dataSave = std::make_unique<DataSaveUser>();
    if (Engine* engine = Engine::Current()) {
        dataSave->startTime = engine->clock().Now();
        dataSave->startTimeString = engine->clock().DefaultText(dataSave->startTime);
    }
    DataManager* manager = DataManager::Instance();
    if (const QuestionAsset* questions = manager ? manager->GetAsset<QuestionAsset>() : nullptr)
        for (const QuestionData& q : questions->dataList)
            dataSave->unclearQuestions.push_back(q.index);
    SaveData();
}

void DataUser::SaveData() {
    if (!dataSave) return;
    if (DataManager* manager = DataManager::Instance()) manager->SaveData(StoreKey(), *dataSave);
}

// The store may yield no record, which leaves dataSave null. The adjusted lists are not saved
// here; they reach the store with the next save.
void DataUser::LoadData() {
    DataManager* manager = DataManager::Instance();
    dataSave = manager ? manager->LoadData<DataSaveUser>(StoreKey()) : nullptr;
    const QuestionAsset* questions = manager ? manager->GetAsset<QuestionAsset>() : nullptr;
    if (dataSave && questions) FollowContent(*dataSave, *questions);
}

// Brings a stored record in line with the present content. With questions 1, 2, 3, unclear [2, 9]
// and cleared [1], the 9 is dropped and 3 is queued, giving unclear [2, 3] and cleared [1].
void DataUser::FollowContent(DataSaveUser& record, const QuestionAsset& questions) {
    std::unordered_set<int> known;
    for (const QuestionData& q : questions.dataList) known.insert(q.index);
    auto& unclear = record.unclearQuestions;
    auto& cleared = record.clearedQuestions;
    const size_t before = unclear.size() + cleared.size();
    std::erase_if(unclear, [&](int n) { return !known.contains(n); });
    std::erase_if(cleared, [&](int n) { return !known.contains(n); });
    const size_t dropped = before - unclear.size() - cleared.size();

    // Holds what either list still has, so a cleared question is not queued again. Inserting while
    // looping also stops an index that occurs twice in the content from being added twice.
    std::unordered_set<int> held(unclear.begin(), unclear.end());
    held.insert(cleared.begin(), cleared.end());
    size_t added = 0;
    for (const QuestionData& q : questions.dataList)
        if (held.insert(q.index).second) {
            unclear.push_back(q.index);
            ++added;
        }
    if (added > 0 || dropped > 0)
        Log::Progress("DataUser: " + std::to_string(added) + " new questions queued, " +
                      std::to_string(dropped) + " no longer in the content dropped");
}

int DataUser::NextQuestionIndex() {
    if (!dataSave) return -1;
    // Cleared questions come up again only once no unclear one is left.
    const std::vector<int>& from = !dataSave->unclearQuestions.empty() ? dataSave->unclearQuestions
                                                                       : dataSave->clearedQuestions;
    if (from.empty()) return -1;
    const int count = static_cast<int>(from.size());
    // Relies on Range leaving out its upper end, as count itself would be past the list.
    return from[static_cast<size_t>(Engine::Current()->random().Range(0, count))];
}

void DataUser::LoadNewQuestion() {
    DataManager* manager = DataManager::Instance();
    const QuestionAsset* questions = manager ? manager->GetAsset<QuestionAsset>() : nullptr;
    const bool nothingToDraw =
        !dataSave || (dataSave->unclearQuestions.empty() && dataSave->clearedQuestions.empty());
    const QuestionData* q =
        (nothingToDraw || !questions) ? nullptr : questions->GetData(NextQuestionIndex());
    // On this path the earlier question and video stay as they were.
    if (!q) {
        Log::Error("Next question data return null!");
        return;
    }
    currentQuestion = q;
    const VideoAsset* videos = manager->GetAsset<VideoAsset>();
    const VideoData* v = videos ? videos->GetData(q->videoIndex) : nullptr;
    if (!v) {
        Log::Error("Next video data return null!");
        return;
    }
    currentVideo = v;
}

void DataUser::SaveProgress(int medalAdd) {
    if (!dataSave) return;
    if (currentQuestion) {
        const int k = currentQuestion->index;
        auto& cleared = dataSave->clearedQuestions;
        // A question drawn again from the cleared list is already there and must not be entered
        // twice.
        if (std::find(cleared.begin(), cleared.end(), k) == cleared.end()) cleared.push_back(k);
        auto& unclear = dataSave->unclearQuestions;
        if (auto it = std::find(unclear.begin(), unclear.end(), k); it != unclear.end())
            unclear.erase(it);
    }
    // A total near int's limit stays there rather than wrapping round to a negative one.
    if (__builtin_add_overflow(dataSave->medal, medalAdd, &dataSave->medal))
        dataSave->medal =
            medalAdd > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    SaveData();
}

// Expects the board sorted from most to fewest medals. It scans from the bottom for the last entry
// that is strictly ahead and ranks the player right after it. With 100, 80, 50, a total of 80
// passes 50 and 80, stops at 100 (i = 0) and gives rank 2, so a tie goes to the player.
int DataUser::RankFor(long long medal) const {
    DataManager* manager = DataManager::Instance();
    const LeaderboardAsset* board = manager ? manager->GetAsset<LeaderboardAsset>() : nullptr;
    if (!board) return 1;
    const auto& list = board->dataList;
    for (size_t i = list.size(); i-- > 0;)
        if (list[i].medal > medal) return static_cast<int>(i) + 2;
    return 1;
}

int DataUser::GetUserRank() const {
    return RankFor(dataSave ? dataSave->medal : 0);
}

// The sum is made in long long, so a total near int's limit cannot overflow. A smaller rank number
// is the better one.
bool DataUser::IsRankUp(int medalGain) const {
    const int medal = dataSave ? dataSave->medal : 0;
    return RankFor(static_cast<long long>(medal) + medalGain) < RankFor(medal);
}

void DataUser::SetSound(bool isOn) {
    if (!dataSave) return;
    dataSave->isSoundOn = isOn;
    SaveData();
}

void DataUser::SetVibration(bool isOn) {
    if (!dataSave) return;
    dataSave->isVibrationOn = isOn;
    SaveData();
}

void DataUser::SetMusic(bool isOn) {
    if (!dataSave) return;
    dataSave->isMusicOn = isOn;
    // Music is also switched in the running AudioManager; the sound and vibration setters only
    // store their flag.
    if (AudioManager* audio = AudioManager::Instance()) audio->SetMusic(isOn);
    SaveData();
}

DataUser* DataUser::Current() {
    DataManager* dm = DataManager::Instance();
    return dm ? dm->GetData<DataUser>() : nullptr;
}
