// content.json as the app loads it at start: the parse into the pack's records, then the
// start-up check against the shipped pack's files. Neither may crash on any text, a refusal
// always names content.json, and a pack that passes never names a file outside its folder or
// a clip cache name that could leave the cache folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/ContentCheck.h"
#include "content/ContentPack.h"
#include "platform/Log.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

bool InsidePack(const std::string& rel) {
    if (rel.empty() || rel.front() == '/') return false;
    size_t start = 0;
    while (start <= rel.size()) {
        size_t end = rel.find('/', start);
        if (end == std::string::npos) end = rel.size();
        const std::string part = rel.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string assets = std::string(GLYPHIE_SOURCE_DIR) + "/assets";
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto pack = ContentPack::Parse(text, assets, &error);
    if (!pack) {
        Require(StartsWith(error, "content.json: "));
        return 0;
    }
    const std::string fault = ContentCheck::Check(*pack);
    if (!fault.empty()) {
        Require(StartsWith(fault, "content.json: "));
        return 0;
    }
    for (const auto& ref : pack->fileRefs) Require(InsidePack(ref.path));
    for (const auto& v : pack->videoAsset->dataList)
        if (!v.youtubeURL.empty()) Require(ContentCheck::IsPlainFileName(v.youtubeURL));
    for (const auto& [name, info] : pack->server.files)
        Require(ContentCheck::IsPlainFileName(name));
    Log::ClearMemory();
    return 0;
}
