/*
 * Maps clip names to files in the data folder, decides which of them count as cached, and
 * downloads or stores new ones. PathOf is the gate: it gives an empty path for a name that
 * IsSafeName refuses, and IsCached, Discard, Store and Fetch all stop on that. Declared supplies
 * the expected size and hash, which Fetch requires and IsCached can do without.
 */
#include "lessons/ClipCache.h"

#include <fmt/format.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>

#include "content/VideoAsset.h"
#include "framework/DataManager.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/HttpRequest.h"
#include "platform/Log.h"

// The allowed set has no slash, and the two dot names are refused, so an accepted name stays a
// single path component.
bool ClipCache::IsSafeName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
}

std::string ClipCache::RequestUrl(const std::string& baseUrl, const std::string& name) {
    return baseUrl + name;
}

std::string ClipCache::PathOf(const std::string& name) {
    Engine* engine = Engine::Current();
    if (!engine || !IsSafeName(name)) return "";
    return engine->files().PathOf(name);
}

const ServerClip* ClipCache::Declared(const std::string& name) {
    DataManager* data = DataManager::Instance();
    const VideoAsset* asset = data ? data->GetAsset<VideoAsset>() : nullptr;
    if (!asset) return nullptr;
    // The result points into the asset's own map, so it is valid only as long as that entry is.
    auto it = asset->serverFiles.find(name);
    return it == asset->serverFiles.end() ? nullptr : &it->second;
}

bool ClipCache::IsCached(const std::string& name) {
    const std::string path = PathOf(name);
    if (path.empty()) return false;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A missing file ends here too: file_size reports it through ec instead of throwing.
    if (ec) return false;
    const ServerClip* declared = Declared(name);
    if (!declared || static_cast<long long>(size) == declared->bytes) return true;
    // This query can delete: a file of 900 bytes where 1000 are declared is removed and reported
    // as not cached. Only the size is compared here; the hash is handed to the download request in
    // Fetch.
    Discard(name, fmt::format("it has {} bytes, {} declared", size, declared->bytes));
    return false;
}

void ClipCache::Discard(const std::string& name, const std::string& why) {
    const std::string path = PathOf(name);
    if (path.empty()) return;
    std::error_code ec;
    // remove returns false when there was no file, so the warning appears only for an actual
    // removal.
    if (std::filesystem::remove(path, ec))
        Log::Warning("Clip " + name + " was damaged (" + why + "); removed to fetch it again");
}

bool ClipCache::HasRoomFor(long long bytes, std::string* error) {
    Engine* engine = Engine::Current();
    if (!engine) return false;
    // The name x serves only to obtain the folder, which is what statvfs is asked about, as the
    // clip's own file may not exist yet.
    const std::string folder = std::filesystem::path(engine->files().PathOf("x")).parent_path();
    struct statvfs s {};
    if (::statvfs(folder.c_str(), &s) != 0) return true;  // unknown: the write itself will tell
    const long long avail = static_cast<long long>(s.f_bavail) * static_cast<long long>(s.f_frsize);
    // With 40 MiB available, a clip of 8 MiB leaves exactly the 32 MiB reserve and passes; one
    // byte more is refused.
    if (avail - bytes >= kFreeSpaceReserve) return true;
    if (error)
        *error = fmt::format("not enough free space: {} bytes free, {} needed and {} kept free",
                             avail, bytes, kFreeSpaceReserve);
    return false;
}

bool ClipCache::Store(const std::string& name, const std::string& body, std::string* error) {
    const std::string path = PathOf(name);
    std::string why;
    if (path.empty()) {
        why = "\"" + name + "\" is not a plain file name";
    } else {
        // What an app killed while writing this clip left beside it goes now.
        Files::RemoveLeftovers(path);
        if (Files::WriteAllBytes(path, body, &why)) return true;
    }
    Log::Error("Clip " + name + " could not be cached: " + why);
    if (error) *error = why;
    return false;
}

// The strings and the callback are taken by value because the coroutine outlives the call that
// starts it. result is a plain pointer, so the caller must keep the ClipFetch alive until the
// routine ends.
Routine ClipCache::Fetch(std::string url, std::string name, ClipFetch* result,
                         std::function<void(float)> onFrame) {
    *result = ClipFetch{};
    const std::string path = PathOf(name);
    const ServerClip* declared = Declared(name);
    std::string why;
    if (path.empty())
        why = "\"" + name + "\" is not a plain file name";
    else if (!declared)
        why = "\"" + name + "\" is not in the pack's server.files";
    else if (!HasRoomFor(declared->bytes, &why))
        result->noRoom = true;
    // An empty why is the go-ahead. HasRoomFor refuses without a text only when there is no
    // engine, and in that case the empty path has already filled why.
    if (!why.empty()) {
        Log::Error("Clip " + name + " could not be cached: " + why);
        result->error = why;
        co_return;
    }
    // What an app killed while writing this clip left beside it goes now.
    Files::RemoveLeftovers(path);
    auto request = Engine::Current()->http().Get(
        url, HttpOptions::File(path, declared->bytes, declared->sha256));
    result->request = request;
    while (!request->IsDone()) {
        if (onFrame) onFrame(std::clamp(request->DownloadProgress(), 0.f, 1.f));
        co_await NextFrame();
    }
    // A rejected file is logged here and leaves transferFailed false; other failures set that flag
    // and leave the reporting to the caller.
    if (request->Result() != HttpResult::Success) {
        result->error = request->Error();
        if (request->FileRejected())
            Log::Error("Clip " + name + " could not be cached: " + result->error);
        else
            result->transferFailed = true;
        result->connectionFailed = request->Result() == HttpResult::ConnectionError;
        co_return;
    }
    result->ok = true;
    result->path = path;
    Log::Progress(result->path);
}
