/*
 * Scans the lessons by number; the returned pointer lasts only while dataList is unchanged.
 */
#include "content/VideoAsset.h"

const VideoData* VideoAsset::GetData(int index) const {
    for (const auto& record : dataList)
        if (record.index == index) return &record;
    return nullptr;
}
