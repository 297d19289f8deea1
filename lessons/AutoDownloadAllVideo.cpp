/*
 * Walks the clip list and fetches, one after another through ClipCache, the clips that are neither
 * packaged nor cached. Start and DownloadAllNow both launch the DownloadAll coroutine and keep its
 * handle in pass_. The coroutine and Recount share progress_, whose running flag makes Recount
 * leave the counts alone while a pass updates them.
 */
#include "lessons/AutoDownloadAllVideo.h"

#include <fmt/format.h>

#include <string>
#include <vector>

#include "content/GlobalState.h"
#include "content/VideoAsset.h"
#include "framework/DataManager.h"
#include "lessons/ClipCache.h"
#include "platform/Log.h"

namespace {
const VideoAsset* Clips() {
    DataManager* data = DataManager::Instance();
    return data ? data->GetAsset<VideoAsset>() : nullptr;
}

// A clip of the list: a record that is packaged or names a file on the server.
bool IsClip(const VideoData& record) {
    return !record.GlyphieClips.empty() || !record.youtubeURL.empty();
}

bool IsOnDevice(const VideoData& record) {
    return !record.GlyphieClips.empty() || ClipCache::IsCached(record.youtubeURL);
}
}  // namespace

void AutoDownloadAllVideo::Start() {
    pass_ = StartCoroutine(DownloadAll(kStartDelay));
}

void AutoDownloadAllVideo::DownloadAllNow() {
    // Tests the handle rather than progress_.running, which stays false until the start delay is
    // over.
    if (pass_.IsRunning()) return;
    pass_ = StartCoroutine(DownloadAll(0));
}

void AutoDownloadAllVideo::Recount() {
    if (progress_.running) return;
    const VideoAsset* asset = Clips();
    progress_.total = progress_.ready = 0;
    if (!asset) return;
    for (const VideoData& record : asset->dataList) {
        if (!IsClip(record)) continue;
        ++progress_.total;
        if (IsOnDevice(record)) ++progress_.ready;
    }
}

Routine AutoDownloadAllVideo::DownloadAll(float delay) {
    if (delay > 0) co_await Wait(delay);
    const VideoAsset* asset = Clips();
    GlobalState* global = GlobalState::instance.get();
    if (!asset || !global) co_return;
    // Has to come before running is set, because Recount returns at once while that flag is true.
    Recount();
    progress_.running = true;
    progress_.current = 0;
    progress_.failed = 0;
    const std::string base = global->url;
    // A copy, so that record stays valid across the co_await below whatever happens to the asset
    // meanwhile.
    const std::vector<VideoData> list = asset->dataList;
    int fetched = 0, unreachable = 0;
    bool noRoom = false;
    for (size_t p = 0; p < list.size() && !noRoom; ++p) {
        const VideoData& record = list[p];
        Log::Progress("down " + record.youtubeURL);
        if (!record.GlyphieClips.empty()) {
            Log::Progress(fmt::format("index {} has GlyphieClips", p));
            continue;
        }
        if (record.youtubeURL.empty() || ClipCache::IsCached(record.youtubeURL)) continue;
        ClipFetch fetch;
        progress_.current = 0;
        co_await ClipCache::Fetch(ClipCache::RequestUrl(base, record.youtubeURL), record.youtubeURL,
                                  &fetch, [this](float share) { progress_.current = share; });
        progress_.current = 0;
        if (fetch.ok) {
            ++fetched;
            ++progress_.ready;
        } else if (fetch.noRoom) {
            // The disk keeps its reserve: the pass ends here rather than fill it.
            noRoom = true;
        } else {
            ++progress_.failed;
            if (fetch.connectionFailed) ++unreachable;
        }
    }
    using Outcome = ClipDownloadProgress::Outcome;
    progress_.running = false;
    // Running out of room outranks earlier failures. Otherwise, three failures that were all
    // unreachable, with nothing fetched, give Offline; a single successful fetch or one failure of
    // another kind among them gives Failed.
    if (noRoom)
        progress_.outcome = Outcome::NoRoom;
    else if (progress_.failed == 0)
        progress_.outcome = Outcome::Done;
    else
        progress_.outcome =
            fetched == 0 && unreachable == progress_.failed ? Outcome::Offline : Outcome::Failed;
}
