#pragma once

#ifndef CURL_DISABLE_TYPECHECK
#define CURL_DISABLE_TYPECHECK
#endif
#include <curl/curl.h>

#include <cstddef>
#include <string>

// The libcurl calls HttpClient makes, opened with dlopen on the first transfer: libcurl and
// the thirty libraries it needs (TLS, HTTP/2, Kerberos, LDAP, ...) are not loaded at start-up.
struct CurlLibrary {
    CURLcode (*global_init_mem)(long flags, curl_malloc_callback, curl_free_callback,
                                curl_realloc_callback, curl_strdup_callback, curl_calloc_callback);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
    void (*easy_cleanup)(CURL* easy);
    const char* (*easy_strerror)(CURLcode code);
    CURLM* (*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* queued);
    CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd* extra, unsigned count, int timeoutMs,
                            int* ready);
    CURLMcode (*multi_wakeup)(CURLM* multi);
    CURLMcode (*multi_cleanup)(CURLM* multi);

    // Opens libcurl once (thread-safe); nullptr with *error saying why it cannot be used.
    static const CurlLibrary* Load(std::string* error = nullptr);
    // curl_global_init, once, after a successful Load, with libcurl's memory given to Memory;
    // false when it failed.
    static bool InitGlobal();

    // The memory libcurl is given: malloc's, except that blocks of kOwnMappingBytes and more
    // (each transfer's receive buffer) get a mapping of their own and leave with it when freed.
    // From malloc, the 1 MB receive buffer stayed at the top of the transfer thread's arena,
    // which glibc trims only past a threshold the process has usually raised well above it:
    // every download left its buffer resident after it.
    struct Memory {
        static constexpr size_t kOwnMappingBytes = 256 * 1024;
        static void* Malloc(size_t size);
        static void Free(void* p);
        static void* Realloc(void* p, size_t size);
        static void* Calloc(size_t count, size_t size);
        static char* Strdup(const char* s);
    };
};
