/*
 * Scans the rivals by number; the returned pointer lasts only while dataList is unchanged.
 */
#include "content/LeaderboardAsset.h"

const LeaderboardItem* LeaderboardAsset::GetData(int index) const {
    for (const auto& record : dataList)
        if (record.index == index) return &record;
    return nullptr;
}
