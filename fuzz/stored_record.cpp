// The stored user record: Base64 text → UTF-8 bytes → JSON → DataSaveUser, as DataManager
// loads it at start-up. Each input is tried twice: as the stored text itself (the Base64 layer)
// and as the JSON text inside it (so mutations reach the record's members). A record that
// loads must store and load again to the same record, and a second save must write the same
// text as the first: a restart never changes what was saved.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/DataSaveUser.h"
#include "framework/Base64.h"
#include "framework/DataManager.h"
#include "framework/Utf8.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

bool Same(const DataSaveUser& a, const DataSaveUser& b) {
    return a.startTimeString == b.startTimeString && a.isVibrationOn == b.isVibrationOn &&
           a.isMusicOn == b.isMusicOn && a.isSoundOn == b.isSoundOn && a.medal == b.medal &&
           a.unclearQuestions == b.unclearQuestions && a.clearedQuestions == b.clearedQuestions;
}

// What DataManager::SaveData writes for the record.
std::string Saved(const DataSaveUser& record) {
    nlohmann::ordered_json json = record;
    return DataManager::EncodeStored(json.dump());
}

// DataManager::LoadData without the store: false when the value would be set aside.
bool Loaded(const std::string& stored, DataSaveUser* out) {
    auto json = DataManager::DecodeStored(stored, nullptr);
    if (!json) return false;
    try {
        from_json(*json, *out);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void LoadAndResave(const std::string& stored) {
    DataSaveUser record;
    if (!Loaded(stored, &record)) return;
    const std::string first = Saved(record);
    DataSaveUser again;
    Require(Loaded(first, &again));
    Require(Same(record, again));
    Require(Saved(again) == first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    // Base64 is strict: only canonical text decodes, and it encodes back to itself.
    if (auto bytes = Base64::Decode(input)) Require(Base64::Encode(*bytes) == input);
    Require(Base64::Decode(Base64::Encode(input)) == input);
    Utf8::IsValid(input);

    LoadAndResave(input);
    LoadAndResave(DataManager::EncodeStored(input));
    return 0;
}
