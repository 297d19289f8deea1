/*
 * Converts the user record to and from JSON through the to_json and from_json functions that
 * nlohmann finds by argument type. Writing puts out every stored member, while reading is lenient
 * about missing members and strict about types. Each reading helper changes its target only after
 * its member has passed the check.
 */
#include "content/DataSaveUser.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "content/UserRecordMembers.h"
#include "platform/JsonReader.h"

// ordered_json keeps insertion order, so the order of these assignments is the order in the stored
// text. startTime is left out; only its text form is kept.
void to_json(nlohmann::ordered_json& json, const DataSaveUser& record) {
    json = nlohmann::ordered_json::object();
    json[UserRecordMembers::kStartTimeString] = record.startTimeString;
    json[UserRecordMembers::kIsVibrationOn] = record.isVibrationOn;
    json[UserRecordMembers::kIsMusicOn] = record.isMusicOn;
    json[UserRecordMembers::kIsSoundOn] = record.isSoundOn;
    json[UserRecordMembers::kMedal] = record.medal;
    json[UserRecordMembers::kUnclearQuestions] = record.unclearQuestions;
    json[UserRecordMembers::kClearedQuestions] = record.clearedQuestions;
}

namespace {
// Strict reads: nlohmann would otherwise turn true into 1 or 2.5 into 2 without a word.
void ReadString(const nlohmann::ordered_json& json, const char* key, std::string& out) {
    auto it = json.find(key);
    // A missing member keeps the value the record already has, so a record stored without it still
    // loads, with the default.
    if (it == json.end()) return;
    if (!it->is_string()) throw std::runtime_error(std::string(key) + " is not a string");
    out = it->get<std::string>();
}

void ReadBool(const nlohmann::ordered_json& json, const char* key, bool& out) {
    auto it = json.find(key);
    if (it == json.end()) return;
    if (!it->is_boolean()) throw std::runtime_error(std::string(key) + " is not true or false");
    out = it->get<bool>();
}

// A whole number written as a float ("40.0", as other JSON writers put it) is that integer.
int ToInt(const nlohmann::ordered_json& value, const std::string& what) {
    if (std::optional<int> n = JsonReader::ToInt(value)) return *n;
    // Only chooses the message: 2.5 or a text is "not an integer", 3000000000 is "out of range".
    if (!value.is_number() ||
        (value.is_number_float() && value.get<double>() != std::floor(value.get<double>())))
        throw std::runtime_error(what + " is not an integer");
    throw std::runtime_error(what + " is out of range");
}

void ReadInt(const nlohmann::ordered_json& json, const char* key, int& out) {
    auto it = json.find(key);
    if (it == json.end()) return;
    out = ToInt(*it, key);
}

void ReadIntList(const nlohmann::ordered_json& json, const char* key, std::vector<int>& out) {
    auto it = json.find(key);
    if (it == json.end()) return;
    if (!it->is_array()) throw std::runtime_error(std::string(key) + " is not a list");
    // Collected aside and moved in at the end, so a bad element leaves the old list whole.
    std::vector<int> values;
    for (const auto& v : *it) values.push_back(ToInt(v, key));
    out = std::move(values);
}
}  // namespace

void from_json(const nlohmann::ordered_json& json, DataSaveUser& record) {
    // Members are read in turn, so a throw further down leaves the earlier ones already
    // overwritten; the record should then be dropped.
    if (!json.is_object()) throw std::runtime_error("not a JSON object");
    ReadString(json, UserRecordMembers::kStartTimeString, record.startTimeString);
    ReadBool(json, UserRecordMembers::kIsVibrationOn, record.isVibrationOn);
    ReadBool(json, UserRecordMembers::kIsMusicOn, record.isMusicOn);
    ReadBool(json, UserRecordMembers::kIsSoundOn, record.isSoundOn);
    ReadInt(json, UserRecordMembers::kMedal, record.medal);
    ReadIntList(json, UserRecordMembers::kUnclearQuestions, record.unclearQuestions);
    ReadIntList(json, UserRecordMembers::kClearedQuestions, record.clearedQuestions);
}
