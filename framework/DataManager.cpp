/*
 * Moves data records between the key-value store and their live objects. At start-up Initiate asks
 * each registered record to load, creates it if the store has no key for it, and initiates it
 * last. A value that fails to decode is moved to a spare key during loading, so the check that
 * follows finds no data and a new record is made. Saving flushes at once, and Update retries while
 * flushes fail. Without a current engine there is no store, and the store operations do nothing.
 */
#include "framework/DataManager.h"

#include "framework/Base64.h"
#include "framework/Utf8.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/JsonReader.h"
#include "platform/KeyValueStore.h"
#include "platform/Time.h"
#include "platform/Toasts.h"

namespace {
KeyValueStore* Store() {
    Engine* engine = Engine::Current();
    return engine ? &engine->store() : nullptr;
}
}  // namespace

std::string DataManager::EncodeStored(const std::string& jsonText) {
    return Base64::Encode(jsonText);
}

std::optional<nlohmann::ordered_json> DataManager::DecodeStored(const std::string& stored,
                                                                std::string* why) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return std::nullopt;
    };
    // The stages build on each other: the parser only sees bytes already known to be UTF-8, and
    // the first failure names the reason.
    std::optional<std::string> bytes = Base64::Decode(stored);
    if (!bytes) return fail("not Base64");
    if (!Utf8::IsValid(*bytes)) return fail("not UTF-8");
    std::string reason;
    std::optional<nlohmann::ordered_json> json = JsonReader::Parse(*bytes, &reason);
    // The parser's own words for a syntax error are long; "not JSON" says enough.
    if (!json) return fail(JsonReader::Deeper(*bytes, JsonReader::kMaxDepth) ? reason : "not JSON");
    // An array such as [1,2] parses but is refused, because records are read from the members of
    // an object.
    if (!json->is_object()) return fail("not a JSON object");
    return json;
}

void DataManager::SaveText(const std::string& key, const std::string& jsonText) {
    KeyValueStore* store = Store();
    if (!store) return;
    store->SetString(key, EncodeStored(jsonText));
    store->Flush();
}

// Gives nullopt both for a missing key and for an unusable value; in the second case the key
// itself has been moved away by the time this returns.
std::optional<nlohmann::ordered_json> DataManager::LoadJson(const std::string& key) {
    KeyValueStore* store = Store();
    if (!store) return std::nullopt;
    if (!store->HasKey(key)) return std::nullopt;
    const std::string stored = store->GetString(key, "");
    std::string why = "empty or not text";
    // An empty value would leave the record without data yet reporting that it has some.
    if (stored.empty()) {
        SetAsideCorrupt(key, why);
        return std::nullopt;
    }
    auto json = DecodeStored(stored, &why);
    if (!json) SetAsideCorrupt(key, why);
    return json;
}

void DataManager::SetAsideCorrupt(const std::string& key, const std::string& why) {
    KeyValueStore* store = Store();
    if (!store) return;
    const std::string corruptKey = SetAsideKeyFor(*store, key);
    Log::Error("Stored value of " + key + " cannot be decoded (" + why + "); kept under " +
               corruptKey + ", starting a fresh record");
    // The value is kept as it was stored, text or number (a number is never written by
    // SaveData, yet it must not be lost either). The key goes, so the record reports no data
    // and is created afresh.
    const bool isNumber = store->GetInt(key, 0) == store->GetInt(key, 1);
    // The two reads pass different defaults, so they agree only when a number is really stored.
    // For text they would come back as 0 and 1.
    if (isNumber)
        store->SetInt(corruptKey, store->GetInt(key));
    else
        store->SetString(corruptKey, store->GetString(key, ""));
    // Deleted only after the copy is in place, so the value is under at least one key throughout.
    store->DeleteKey(key);
    store->Flush();
}

std::string DataManager::SetAsideKeyFor(const KeyValueStore& store, const std::string& key) {
    // The first name is the one earlier versions wrote, so their copies keep their place.
    std::string aside = key + kSetAsideSuffix;
    // With "k.corrupt" and "k.corrupt.1" taken, the loop ends at "k.corrupt.2".
    for (int n = 1; store.HasKey(aside); ++n)
        aside = key + kSetAsideSuffix + "." + std::to_string(n);
    return aside;
}

void DataManager::Update() {
    KeyValueStore* store = Store();
    if (!store || !store->FlushFailing()) {
        // Re-arms the notice, so a later spell of failures is announced again.
        noticeShown_ = false;
        return;
    }
    if (!noticeShown_) {
        noticeShown_ = true;
        // Counting from the notice makes the first retry wait a full interval.
        lastAttempt_ = Time::unscaledTimeAsDouble();
        Engine::Current()->toasts().Show(kNotSavedNotice);
        return;
    }
    if (Time::unscaledTimeAsDouble() - lastAttempt_ < kRetrySeconds) return;
    // Stamped before the flush, so a failed attempt also waits out the interval instead of
    // repeating every frame.
    lastAttempt_ = Time::unscaledTimeAsDouble();
    store->Flush();
}

bool DataManager::HasData(const std::string& key) const {
    KeyValueStore* store = Store();
    return store && store->HasKey(key);
}

void DataManager::LoadAllData() {
    for (auto& ref : gameDatasList)
        if (GameData* d = ref.get()) d->LoadData();
}

void DataManager::SaveAllData() {
    for (auto& ref : gameDatasList)
        if (GameData* d = ref.get()) d->SaveData();
}

// Resets each record through NewData and removes no key itself; what the store holds afterwards is
// up to the records.
void DataManager::DeleteAllData() {
    for (auto& ref : gameDatasList)
        if (GameData* d = ref.get()) d->NewData();
}

void DataManager::Initiate() {
    MonoSingleton<DataManager>::Initiate();
    GameObject::DontDestroyOnLoad(gameObject());
    for (size_t i = 0; i < gameDatasList.size(); ++i) {
        GameData* data = gameDatasList[i].get();
        if (!data) {
            Log::Error("Missing GameData in gameDatasList at " + std::to_string(i));
            // An empty slot is logged and skipped, so the records after it are still set up.
            continue;
        }
        data->LoadData();
        if (data->HasData()) {
            if (data->HasUpdateData()) {
                data->UpdateData();
                Log::Error(data->GetName() + " has Update!!");
            }
        } else {
            data->NewData();
        }
        // Runs last, so the record initiates on data that is already loaded, updated or new.
        data->Initiate();
    }
}
