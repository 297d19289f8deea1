#include "lessons/AutoDownloadAllVideo.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "content/GlobalState.h"
#include "content/VideoAsset.h"
#include "framework/DataManager.h"
#include "lessons/ClipCache.h"
#include "platform/Log.h"

void AutoDownloadAllVideo::Start() {
    StartCoroutine(DownloadAll());
}

Routine AutoDownloadAllVideo::DownloadAll() {
    co_await Wait(kStartDelay);
    DataManager* data = DataManager::Instance();
    const VideoAsset* asset = data ? data->GetAsset<VideoAsset>() : nullptr;
    GlobalState* global = GlobalState::instance.get();
    if (!asset || !global) co_return;
    const std::string base = global->url;
    const std::vector<VideoData> list = asset->dataList;
    for (size_t p = 0; p < list.size(); ++p) {
        const VideoData& record = list[p];
        Log::Progress("down " + record.youtubeURL);
        if (!record.GlyphieClips.empty()) {
            Log::Progress(fmt::format("index {} has GlyphieClips", p));
            continue;
        }
        if (record.youtubeURL.empty() || ClipCache::IsCached(record.youtubeURL)) continue;
        ClipFetch fetch;
        co_await ClipCache::Fetch(ClipCache::RequestUrl(base, record.youtubeURL), record.youtubeURL,
                                  &fetch);
        // The disk keeps its reserve: the pass ends here rather than fill it.
        if (fetch.noRoom) co_return;
    }
}
