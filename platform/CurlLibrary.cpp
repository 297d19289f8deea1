#include "platform/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace {

std::once_flag gOnce;
CurlLibrary gLibrary;
const CurlLibrary* gLoaded = nullptr;
std::string gWhy;

template <typename F>
bool Bind(void* handle, const char* name, F* slot) {
    void* symbol = ::dlsym(handle, name);
    if (!symbol) gWhy = std::string("libcurl has no ") + name;
    *slot = reinterpret_cast<F>(symbol);
    return symbol != nullptr;
}

void Open() {
    // Never closed: handles may live until the process ends.
    void* h = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = ::dlerror();
        gWhy = std::string("libcurl cannot be loaded: ") + (why ? why : "libcurl.so.4");
        return;
    }
    CurlLibrary& c = gLibrary;
    const bool ok = Bind(h, "curl_global_init", &c.global_init) &&
                    Bind(h, "curl_easy_init", &c.easy_init) &&
                    Bind(h, "curl_easy_setopt", &c.easy_setopt) &&
                    Bind(h, "curl_easy_getinfo", &c.easy_getinfo) &&
                    Bind(h, "curl_easy_cleanup", &c.easy_cleanup) &&
                    Bind(h, "curl_easy_strerror", &c.easy_strerror) &&
                    Bind(h, "curl_multi_init", &c.multi_init) &&
                    Bind(h, "curl_multi_add_handle", &c.multi_add_handle) &&
                    Bind(h, "curl_multi_remove_handle", &c.multi_remove_handle) &&
                    Bind(h, "curl_multi_perform", &c.multi_perform) &&
                    Bind(h, "curl_multi_info_read", &c.multi_info_read) &&
                    Bind(h, "curl_multi_poll", &c.multi_poll) &&
                    Bind(h, "curl_multi_wakeup", &c.multi_wakeup) &&
                    Bind(h, "curl_multi_cleanup", &c.multi_cleanup);
    if (ok) gLoaded = &gLibrary;
}

}  // namespace

const CurlLibrary* CurlLibrary::Load(std::string* error) {
    std::call_once(gOnce, Open);
    if (!gLoaded && error) *error = gWhy;
    return gLoaded;
}
