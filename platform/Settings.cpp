/*
 * Reads a flat JSON object into a Settings value and answers typed lookups on it. Load only
 * fetches the text and hands it to Parse, which checks the whole object before it builds a result,
 * so a caller gets either all the settings or none. The getters do not report errors; they fall
 * back to the caller's default.
 */
#include "platform/Settings.h"

#include "platform/Files.h"
#include "platform/JsonReader.h"

std::optional<Settings> Settings::Load(const std::string& path, std::string* error) {
    std::optional<std::string> text = Files::ReadAllBytes(path);
    if (!text) {
        if (error)
            *error =
                path + ": settings file " + (Files::Exists(path) ? "cannot be read" : "is missing");
        return std::nullopt;
    }
    return Parse(*text, path, error);
}

std::optional<Settings> Settings::Parse(const std::string& text, const std::string& source,
                                        std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = source + ": " + why;
        return std::nullopt;
    };
    std::string why;
    // Also a number beyond double's range ("1e999"), or nesting past JsonReader's limit.
    std::optional<nlohmann::ordered_json> parsed = JsonReader::Parse(text, &why);
    if (!parsed) return fail("settings file is not valid JSON (" + why + ")");
    nlohmann::ordered_json& json = *parsed;
    if (!json.is_object()) return fail("settings file must hold one JSON object");
    for (auto it = json.begin(); it != json.end(); ++it) {
        const auto& v = it.value();
        // Null, arrays and nested objects are refused here, and the first such key ends the parse.
        if (!v.is_string() && !v.is_number() && !v.is_boolean())
            return fail("\"" + it.key() + "\" must be a string, a number or true/false");
    }
    Settings s;
    s.values_ = std::move(json);
    s.source_ = source;
    return s;
}

bool Settings::Has(const std::string& key) const {
    // True whatever the value's type, so a getter can still return its default for a key that is
    // present.
    return values_.contains(key);
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    // Nothing is converted: a key holding the number 5 gives the default, not "5".
    return (it != values_.end() && it->is_string()) ? it->get<std::string>() : defaultValue;
}

int Settings::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    return JsonReader::ToInt(*it).value_or(defaultValue);
}

bool Settings::GetBool(const std::string& key, bool defaultValue) const {
    auto it = values_.find(key);
    return (it != values_.end() && it->is_boolean()) ? it->get<bool>() : defaultValue;
}

std::vector<std::string> Settings::Keys() const {
    std::vector<std::string> keys;
    // Keys come in the order of the file, as ordered_json keeps insertion order.
    for (auto it = values_.begin(); it != values_.end(); ++it) keys.push_back(it.key());
    return keys;
}
