#include "platform/KeyValueStore.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "platform/Files.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"

using Json = nlohmann::ordered_json;

namespace {

// The stored form of an entry, or null (with why it is not kept) when the store does not hold
// that type or value.
Json Accepted(const Json& v, std::string& why) {
    if (v.is_string()) return v;
    if (!v.is_number()) {
        why = std::string(v.type_name()) + ", not an int or a string";
        return Json();
    }
    if (std::optional<int> n = JsonReader::ToInt(v)) return Json(*n);
    const bool fraction = v.is_number_float() && std::isfinite(v.get<double>()) &&
                          v.get<double>() != std::floor(v.get<double>());
    why = fraction ? "not a whole number" : "outside the int range";
    return Json();
}

}  // namespace

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) {
    Load();
}

void KeyValueStore::Load() {
    values_ = Json::object();
    dirty_ = false;
    // A flush killed before its rename leaves its temporary file beside the store; nothing is
    // being written while the store loads, so this process's own go too.
    Files::RemoveLeftovers(path_, /*includeOwn=*/true);
    if (!Files::Exists(path_)) return;
    auto bytes = Files::ReadAllBytes(path_);
    if (!bytes) {
        Log::Error("KeyValueStore: cannot read " + path_ + ": " + std::strerror(errno));
        return;
    }
    std::string why;
    std::optional<Json> parsed = JsonReader::Parse<Json>(*bytes, &why);
    if (!parsed) {
        SetAside(why);
        return;
    }
    Json& doc = *parsed;
    if (!doc.is_object()) {
        SetAside(std::string("top level is ") + doc.type_name() + ", not an object");
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        std::string why;
        Json v = Accepted(it.value(), why);
        if (v.is_null()) {
            Log::Warning("KeyValueStore: skipped key \"" + it.key() + "\" in " + path_ + ": " +
                         why + " (" + JsonReader::Describe(it.value()) + ")");
            continue;
        }
        values_[it.key()] = std::move(v);
    }
}

void KeyValueStore::SetAside(const std::string& why) {
    std::string aside;
    for (int n = 1;; ++n) {
        aside = path_ + ".corrupt-" + std::to_string(n);
        if (!Files::Exists(aside)) break;
    }
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        Log::Error("KeyValueStore: damaged file " + path_ + " (" + why + "); moved to " + aside +
                   ", starting empty");
    } else {
        Log::Error("KeyValueStore: damaged file " + path_ + " (" + why +
                   "); could not move it to " + aside + ": " + std::strerror(errno) +
                   "; starting empty");
    }
}

bool KeyValueStore::HasKey(const std::string& key) const {
    return values_.contains(key);
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_number_integer() ? it->get<int>() : defaultValue;
}

std::string KeyValueStore::GetString(const std::string& key,
                                     const std::string& defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : defaultValue;
}

void KeyValueStore::Set(const std::string& key, Json value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (*it == value) return;
        *it = std::move(value);
    } else {
        values_[key] = std::move(value);
    }
    dirty_ = true;
}

void KeyValueStore::SetInt(const std::string& key, int value) {
    Set(key, Json(value));
}

void KeyValueStore::AddInt(const std::string& key, int by) {
    int sum = 0;
    if (__builtin_add_overflow(GetInt(key, 0), by, &sum))
        sum = by > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    SetInt(key, sum);
}

void KeyValueStore::SetString(const std::string& key, std::string value) {
    Set(key, Json(std::move(value)));
}

void KeyValueStore::DeleteKey(const std::string& key) {
    if (values_.erase(key) > 0) dirty_ = true;
}

void KeyValueStore::DeleteAll() {
    if (values_.empty()) return;
    values_ = Json::object();
    dirty_ = true;
}

bool KeyValueStore::Flush() {
    if (!dirty_) {
        failedFlushes_ = 0;
        return true;
    }
    // Invalid UTF-8 in a string would make dump() throw; it is written replaced instead.
    std::string text = values_.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    std::string error;
    if (!Files::WriteAllBytes(path_, text, &error)) {
        // Retried every second while it lasts: one error line, not one a second.
        if (failedFlushes_++ == 0) Log::Error("KeyValueStore: flush failed: " + error);
        return false;
    }
    if (failedFlushes_ > 0)
        Log::Warning("KeyValueStore: flushed " + path_ + " after " +
                     std::to_string(failedFlushes_) + " failed attempts");
    failedFlushes_ = 0;
    dirty_ = false;
    return true;
}

void KeyValueStore::Reload() {
    Load();
}

std::vector<std::string> KeyValueStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (auto it = values_.begin(); it != values_.end(); ++it) keys.push_back(it.key());
    return keys;
}
