/*
 * Binds the libcurl calls into a table and supplies the allocator libcurl is initialised with.
 * InitGlobal loads the table, then hands over the Memory functions. Those put a Header before each
 * block, which lets Free and Realloc tell a mapped block from a heap block by the pointer alone.
 */
#include "platform/CurlLibrary.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/SharedLibrary.h"

namespace {

// Each block carries its size and kind in front of it.
struct alignas(16) Header {
    // The bytes the caller asked for, without the header; Free adds the header back to get the
    // length for munmap.
    size_t size;
    size_t mapped;
};

Header* HeaderOf(void* p) {
    return reinterpret_cast<Header*>(static_cast<char*>(p) - sizeof(Header));
}

void* Body(void* base, size_t size, bool mapped) {
    auto* h = static_cast<Header*>(base);
    h->size = size;
    h->mapped = mapped ? 1 : 0;
    // Header is 16 bytes long, so the body keeps the 16-byte alignment of its base.
    return h + 1;
}

// The header counts towards the limit of 262144: a request of 262127 bytes fits, one of 262128
// does not. The first test keeps the sum from wrapping.
bool Fits(size_t size) {
    return size <= SIZE_MAX - sizeof(Header) &&
           size + sizeof(Header) < CurlLibrary::Memory::kOwnMappingBytes;
}

void* Make(size_t size, bool zeroed) {
    // Fits is also false for a size this large, so without this check the wrapped total would ask
    // for a tiny mapping.
    if (size > SIZE_MAX - sizeof(Header)) return nullptr;
    const size_t total = size + sizeof(Header);
    if (!Fits(size)) {
        // Fresh anonymous pages read as zero.
        void* base =
            ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return base == MAP_FAILED ? nullptr : Body(base, size, true);
    }
    void* base = zeroed ? std::calloc(1, total) : std::malloc(total);
    return base ? Body(base, size, false) : nullptr;
}

}  // namespace

const CurlLibrary* CurlLibrary::Load(std::string* error) {
    // Never closed: handles may live until the process ends.
    return SharedLibrary::LoadOnce<CurlLibrary>(
        "libcurl.so.4", "libcurl",
        [](SharedLibrary& lib, CurlLibrary& c) {
            return lib.Bind("curl_global_init_mem", &c.global_init_mem) &&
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
        },
        error);
}

void* CurlLibrary::Memory::Malloc(size_t size) {
    return Make(size, false);
}

void CurlLibrary::Memory::Free(void* p) {
    if (!p) return;
    Header* h = HeaderOf(p);
    if (h->mapped)
        ::munmap(h, h->size + sizeof(Header));
    else
        std::free(h);
}

void* CurlLibrary::Memory::Realloc(void* p, size_t size) {
    if (!p) return Make(size, false);
    Header* h = HeaderOf(p);
    // Only a heap block that stays under the limit is resized by realloc, which carries the header
    // along. A mapped block, or one growing past the limit, is copied into a new block.
    if (!h->mapped && Fits(size)) {
        void* base = std::realloc(h, size + sizeof(Header));
        return base ? Body(base, size, false) : nullptr;
    }
    void* q = Make(size, false);
    // The old block stays valid on failure, as realloc's contract demands.
    if (!q) return nullptr;
    // Growing from 100 to 300000 bytes copies 100; shrinking copies only the new size.
    std::memcpy(q, p, std::min(size, h->size));
    Free(p);
    return q;
}

void* CurlLibrary::Memory::Calloc(size_t count, size_t size) {
    // Rejects a product that would overflow; the zero test guards the division.
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    return Make(count * size, true);
}

char* CurlLibrary::Memory::Strdup(const char* s) {
    const size_t n = std::strlen(s) + 1;
    void* p = Make(n, false);
    if (p) std::memcpy(p, s, n);
    return static_cast<char*>(p);
}

bool CurlLibrary::InitGlobal() {
    static std::once_flag once;
    static bool ok = false;
    // Runs once whatever the result, so a failure is remembered and later calls return false
    // without retrying.
    std::call_once(once, [] {
        const CurlLibrary* c = Load();
        // Never cleaned up: other statics may still own handles at exit.
        ok = c && c->global_init_mem(CURL_GLOBAL_DEFAULT, Memory::Malloc, Memory::Free,
                                     Memory::Realloc, Memory::Strdup, Memory::Calloc) == CURLE_OK;
    });
    return ok;
}
