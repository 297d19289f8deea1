#include "platform/CryptoLibrary.h"

#include <mutex>

#include "platform/SharedLibrary.h"

namespace {

std::once_flag gOnce;
CryptoLibrary gLibrary;
const CryptoLibrary* gLoaded = nullptr;
std::string gWhy;

void Open() {
    SharedLibrary lib("libcrypto.so.3", "libcrypto");
    CryptoLibrary& c = gLibrary;
    const bool ok =
        lib.Bind("EVP_MD_CTX_new", &c.MD_CTX_new) && lib.Bind("EVP_MD_CTX_free", &c.MD_CTX_free) &&
        lib.Bind("EVP_sha256", &c.sha256) && lib.Bind("EVP_DigestInit_ex", &c.DigestInit_ex) &&
        lib.Bind("EVP_DigestUpdate", &c.DigestUpdate) &&
        lib.Bind("EVP_DigestFinal_ex", &c.DigestFinal_ex);
    if (ok)
        gLoaded = &gLibrary;
    else
        gWhy = lib.why();
}

}  // namespace

const CryptoLibrary* CryptoLibrary::Load(std::string* error) {
    std::call_once(gOnce, Open);
    if (!gLoaded && error) *error = gWhy;
    return gLoaded;
}
