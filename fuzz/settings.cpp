// The settings file: the parse, every getter on every key, and the content server's address
// taken from it. Any text either loads or is refused with a message naming the file.
#include "platform/Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/UrlSetting.h"

namespace {
void Require(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto settings = Settings::Parse(text, "settings.json", &error);
    if (!settings) {
        Require(error.rfind("settings.json: ", 0) == 0);
        return 0;
    }
    for (const auto& key : settings->Keys()) {
        Require(settings->Has(key));
        settings->GetString(key, "d");
        settings->GetInt(key, -1);
        settings->GetBool(key, false);
    }
    std::string why;
    if (auto url = UrlSetting::FromSettings(*settings, &why)) {
        Require(UrlSetting::Check(*url, nullptr));
    } else {
        Require(why.rfind("settings.json: ", 0) == 0);
    }
    return 0;
}
