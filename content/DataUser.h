#pragma once

#include <memory>
#include <string>

#include "content/DataSaveUser.h"
#include "content/QuestionData.h"
#include "content/VideoData.h"
#include "framework/GameData.h"

class QuestionAsset;

// The user record: quiz queue, medals and switches, the question draw and the leaderboard
// place. Stored under StoreKeys::kDataUser ("DataUser").
class DataUser : public GameData {
  public:
    // The live user record of the app-wide data manager, or none.
    static DataUser* Current();
    // The question of the current quiz turn and the video it asks about; none until the first
    // LoadNewQuestion. They point into the content lists, which live for the run.
    const QuestionData* currentQuestion = nullptr;
    const VideoData* currentVideo = nullptr;

    // The record itself (nullptr before it is loaded or created); changes made through it are
    // stored on the next SaveData.
    DataSaveUser* DataSave() { return dataSave.get(); }
    void SetDataSave(std::unique_ptr<DataSaveUser> record) { dataSave = std::move(record); }

    void NewData() override;
    void SaveData() override;
    // Loads the stored record and brings its question lists in line with the content.
    void LoadData() override;
    std::string StoreKey() const override;

    void LoadNewQuestion();
    // The index of the next question: drawn from the unclear ones while there are any, else
    // from the cleared ones; -1 when both lists are empty.
    int NextQuestionIndex();
    void SaveProgress(int medalAdd);
    // 1 = first; directly below the last rival with strictly more medals.
    int GetUserRank() const;
    bool IsRankUp(int medalGain) const;

    const QuestionData* GetCurrentQuestionData() const { return currentQuestion; }
    const VideoData* GetCurrentVideoData() const { return currentVideo; }

    bool HasMusic() const { return dataSave && dataSave->isMusicOn; }
    bool HasSound() const { return dataSave && dataSave->isSoundOn; }
    bool HasVibration() const { return dataSave && dataSave->isVibrationOn; }
    void SetSound(bool isOn);
    void SetVibration(bool isOn);
    // Also applies the switch to the sound manager.
    void SetMusic(bool isOn);

    // Questions of the content that neither list holds join the end of unclearQuestions (in
    // content order); numbers the content no longer has leave both lists. An update of the
    // content thus asks its new questions and never draws a removed one.
    static void FollowContent(DataSaveUser& record, const QuestionAsset& questions);

  private:
    int RankFor(long long medal) const;
    std::unique_ptr<DataSaveUser> dataSave;
};
