#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Routine.h"

class HttpRequest;
struct ServerClip;

// What one fetch of a clip came to.
struct ClipFetch {
    bool ok = false;                // the file is now complete at `path`
    bool transferFailed = false;    // the server or the connection failed (nothing written)
    bool connectionFailed = false;  // of those, the server could not be reached at all
    bool noRoom = false;            // not started: the disk would go below the reserve
    std::string path;
    std::string error;
    std::weak_ptr<HttpRequest> request;  // while the transfer runs; Abort() drops it at once
};

// The naming and the rules the clip downloads share: a clip named `name` (a record's
// youtubeURL) is fetched from base URL + name and cached flat in the private data folder under
// the same name. A download streams to a temporary file beside it and is put in place only
// with the size and SHA-256 that the pack's server.files declares; a file at the path that
// does not have the declared size is damaged and is removed, so that it is fetched again.
class ClipCache {
  public:
    // Free space the cache always leaves on the disk, so that progress can still be saved.
    static constexpr long long kFreeSpaceReserve = 32ll * 1024 * 1024;

    // A plain file name: letters, digits, '.', '_' and '-', not "." or "..".
    static bool IsSafeName(const std::string& name);
    // Plain concatenation; no separator is added.
    static std::string RequestUrl(const std::string& baseUrl, const std::string& name);
    // "<data folder>/<name>", or empty for a name that is not a plain file name.
    static std::string PathOf(const std::string& name);
    // The pack's declaration of the clip, or nullptr when the server does not hold it.
    static const ServerClip* Declared(const std::string& name);
    // A file at the path with the declared size (any size when the clip is not declared). A
    // file of another size is removed, with a log line.
    static bool IsCached(const std::string& name);
    // Removes the cached file (logged with `why`), so that the next start fetches it again.
    static void Discard(const std::string& name, const std::string& why);
    // True when the disk can take `bytes` more and still keep the free-space reserve.
    static bool HasRoomFor(long long bytes, std::string* error = nullptr);
    // Puts `body` in place as the cached clip; false (logged, nothing at the path) on failure.
    // Temporary files that a write of the clip cut short by a kill left behind are removed.
    static bool Store(const std::string& name, const std::string& body, std::string* error);

    // Streams the clip to its cache path and logs the path once it is verified and in place.
    // `onFrame` gets the download progress once per frame while the transfer runs. A routine
    // stopped meanwhile abandons the transfer, and its temporary file goes.
    static Routine Fetch(std::string url, std::string name, ClipFetch* result,
                         std::function<void(float)> onFrame = {});
};
