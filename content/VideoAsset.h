#pragma once

#include <vector>

#include "content/VideoData.h"
#include "framework/GameAsset.h"

// The content list of the letter lessons.
class VideoAsset : public GameAsset {
  public:
    std::vector<VideoData> dataList;

    // The first record whose index equals `index`, or nullptr.
    const VideoData* GetData(int index) const;
    // The list itself, in authored order.
    const std::vector<VideoData>& GetListVideo() const { return dataList; }
};
