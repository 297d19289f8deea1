// The remote-configuration document the app fetches from the content server: the parse into
// key-to-number values and their conversion into the three whole-number settings it stores.
// Any body either parses or is refused, never with a number that is not finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/services/local/LocalRemoteConfig.h"
#include "services/RemoteConfigControl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    auto values = LocalRemoteConfig::ParseDocument(body);
    if (!values) return 0;
    for (const auto& [key, value] : *values) {
        if (!std::isfinite(value)) std::abort();
        RemoteConfigControl::ToWhole(value);
    }
    return 0;
}
