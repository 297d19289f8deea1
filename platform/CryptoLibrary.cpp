/*
 * Fills a table of libcrypto's SHA-256 digest calls through SharedLibrary::LoadOnce, so hashing
 * goes through function pointers.
 */
#include "platform/CryptoLibrary.h"

#include "platform/SharedLibrary.h"

const CryptoLibrary* CryptoLibrary::Load(std::string* error) {
    return SharedLibrary::LoadOnce<CryptoLibrary>(
        "libcrypto.so.3", "libcrypto",
        [](SharedLibrary& lib, CryptoLibrary& c) {
            // The chain stops at the first Bind that returns false, so success needs all six
            // names.
            return lib.Bind("EVP_MD_CTX_new", &c.MD_CTX_new) &&
                   lib.Bind("EVP_MD_CTX_free", &c.MD_CTX_free) &&
                   lib.Bind("EVP_sha256", &c.sha256) &&
                   lib.Bind("EVP_DigestInit_ex", &c.DigestInit_ex) &&
                   lib.Bind("EVP_DigestUpdate", &c.DigestUpdate) &&
                   lib.Bind("EVP_DigestFinal_ex", &c.DigestFinal_ex);
        },
        error);
}
