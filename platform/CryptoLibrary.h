#pragma once

#include <openssl/evp.h>

#include <string>

// The libcrypto calls that hash a download, opened with dlopen on the first hash: libcrypto
// is not loaded at start-up (it is a tenth of a plain window's start-up time by itself).
struct CryptoLibrary {
    EVP_MD_CTX* (*MD_CTX_new)();
    void (*MD_CTX_free)(EVP_MD_CTX* ctx);
    const EVP_MD* (*sha256)();
    int (*DigestInit_ex)(EVP_MD_CTX* ctx, const EVP_MD* type, ENGINE* impl);
    int (*DigestUpdate)(EVP_MD_CTX* ctx, const void* d, size_t cnt);
    int (*DigestFinal_ex)(EVP_MD_CTX* ctx, unsigned char* md, unsigned int* s);

    // Opens libcrypto once (thread-safe); nullptr with *error saying why it cannot be used.
    static const CryptoLibrary* Load(std::string* error = nullptr);
};
