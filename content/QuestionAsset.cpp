/*
 * Scans the questions by number; the returned pointer lasts only while dataList is unchanged.
 */
#include "content/QuestionAsset.h"

const QuestionData* QuestionAsset::GetData(int index) const {
    for (const auto& record : dataList)
        if (record.index == index) return &record;
    return nullptr;
}
