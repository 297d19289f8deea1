#pragma once

#include <vector>

#include "content/QuestionData.h"
#include "framework/GameAsset.h"

// The content list of the quiz questions.
class QuestionAsset : public GameAsset {
  public:
    std::vector<QuestionData> dataList;

    // The first record whose index equals `index`, or nullptr.
    const QuestionData* GetData(int index) const;
    // The list itself, in authored order.
    const std::vector<QuestionData>& GetListQuestion() const { return dataList; }
};
