#pragma once

#include <map>
#include <string>
#include <vector>

#include "content/VideoData.h"
#include "framework/GameAsset.h"

// A clip the content server holds, as the pack declares it.
struct ServerClip {
    long long bytes = 0;
    std::string sha256;  // lower-case hex
};

// The content list of the letter lessons.
class VideoAsset : public GameAsset {
  public:
    std::vector<VideoData> dataList;
    // The clips the content server holds (the pack's server.files), by youtubeURL: a download
    // is trusted only with exactly this size and SHA-256.
    std::map<std::string, ServerClip> serverFiles;

    // The first record whose index equals `index`, or nullptr.
    const VideoData* GetData(int index) const;
    // The list itself, in authored order.
    const std::vector<VideoData>& GetListVideo() const { return dataList; }
};
