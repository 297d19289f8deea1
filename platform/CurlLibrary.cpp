#include "platform/CurlLibrary.h"

#include <mutex>

#include "platform/SharedLibrary.h"

namespace {

std::once_flag gOnce;
CurlLibrary gLibrary;
const CurlLibrary* gLoaded = nullptr;
std::string gWhy;

void Open() {
    // Never closed: handles may live until the process ends.
    SharedLibrary lib("libcurl.so.4", "libcurl");
    CurlLibrary& c = gLibrary;
    const bool ok = lib.Bind("curl_global_init", &c.global_init) &&
                    lib.Bind("curl_easy_init", &c.easy_init) &&
                    lib.Bind("curl_easy_setopt", &c.easy_setopt) &&
                    lib.Bind("curl_easy_getinfo", &c.easy_getinfo) &&
                    lib.Bind("curl_easy_cleanup", &c.easy_cleanup) &&
                    lib.Bind("curl_easy_strerror", &c.easy_strerror) &&
                    lib.Bind("curl_multi_init", &c.multi_init) &&
                    lib.Bind("curl_multi_add_handle", &c.multi_add_handle) &&
                    lib.Bind("curl_multi_remove_handle", &c.multi_remove_handle) &&
                    lib.Bind("curl_multi_perform", &c.multi_perform) &&
                    lib.Bind("curl_multi_info_read", &c.multi_info_read) &&
                    lib.Bind("curl_multi_poll", &c.multi_poll) &&
                    lib.Bind("curl_multi_wakeup", &c.multi_wakeup) &&
                    lib.Bind("curl_multi_cleanup", &c.multi_cleanup);
    if (ok)
        gLoaded = &gLibrary;
    else
        gWhy = lib.why();
}

}  // namespace

const CurlLibrary* CurlLibrary::Load(std::string* error) {
    std::call_once(gOnce, Open);
    if (!gLoaded && error) *error = gWhy;
    return gLoaded;
}
