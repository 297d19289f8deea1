#pragma once

#include <functional>
#include <string>

#include "platform/Routine.h"

// What one fetch of a clip came to.
struct ClipFetch {
    bool ok = false;              // the file is now complete at `path`
    bool transferFailed = false;  // the server or the connection failed (nothing written)
    std::string path;
    std::string error;
};

// The naming and the one rule the clip downloads share: a clip named `name` (a record's
// youtubeURL) is fetched from base URL + name and cached flat in the private data folder under
// the same name; a clip is cached when a file exists there. Files are only ever put in place
// whole (written beside the target, synced, renamed over it), so an existing file is complete.
class ClipCache {
  public:
    // A plain file name: letters, digits, '.', '_' and '-', not "." or "..".
    static bool IsSafeName(const std::string& name);
    // Plain concatenation; no separator is added.
    static std::string RequestUrl(const std::string& baseUrl, const std::string& name);
    // "<data folder>/<name>", or empty for a name that is not a plain file name.
    static std::string PathOf(const std::string& name);
    static bool IsCached(const std::string& name);
    // Puts `body` in place as the cached clip; false (logged, nothing at the path) on failure.
    // Temporary files that a write of the clip cut short by a kill left behind are removed.
    static bool Store(const std::string& name, const std::string& body, std::string* error);

    // GETs the clip and, once the transfer has completed, stores the whole body and logs the
    // path. `onFrame` gets the download progress once per frame while the transfer runs. A
    // routine stopped meanwhile abandons the transfer and writes nothing.
    static Routine Fetch(std::string url, std::string name, ClipFetch* result,
                         std::function<void(float)> onFrame = {});
};
