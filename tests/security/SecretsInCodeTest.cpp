// Keys and identifiers come from the settings file only. The mediation SDK key is in no other
// file of the repository at all, and no identifier of the settings (ad SDK key, ad unit
// identifiers, package id, mediation names, content server address) is written into the code,
// its build files, scripts or documents. Besides the values of today's settings, anything
// shaped like a key or an ad unit identifier is refused there too, so a new one pasted into
// the code is caught as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = GLYPHIE_SOURCE_DIR;
const fs::path kSettings = kSource / "assets" / "settings.json";

nlohmann::json Settings() {
    return nlohmann::json::parse(Files::ReadAllBytes(kSettings.string()).value_or("{}"));
}

// Text files under `root`, without build output, screenshots and version control.
std::vector<fs::path> FilesUnder(const fs::path& root) {
    static const std::set<std::string> kSkip = {".git", "build", "out", ".cache"};
    std::vector<fs::path> out;
    if (fs::is_regular_file(root)) return {root};
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != end(it);
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (kSkip.count(name) || name.rfind("build", 0) == 0)) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && it->file_size() < 4 * 1024 * 1024) out.push_back(it->path());
    }
    return out;
}

// The code, as opposed to the content pack and the tests' own data.
std::vector<fs::path> Code() {
    std::vector<fs::path> out;
    for (const char* part : {"app", "platform", "framework", "content", "services", "lessons",
                             "quiz", "shell", "drawing", "tools", "cmake", "scripts", "docs",
                             "CMakeLists.txt", "CMakePresets.json", "README.md"})
        for (auto& f : FilesUnder(kSource / part)) out.push_back(f);
    return out;
}

// A run of `length` or more characters of an SDK key's alphabet that mixes upper and lower
// case letters and digits, as keys do (long names and divider lines do not), or an
// AdMob-style unit id.
std::string KeyShaped(const std::string& text, size_t length) {
    auto keyChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    };
    for (size_t i = 0; i < text.size();) {
        size_t end = i;
        while (end < text.size() && keyChar(text[end])) ++end;
        const std::string run = text.substr(i, end - i);
        auto has = [&](char lo, char hi) {
            return std::any_of(run.begin(), run.end(), [&](char c) { return c >= lo && c <= hi; });
        };
        if (run.size() >= length && has('a', 'z') && has('A', 'Z') && has('0', '9')) return run;
        i = end + 1;
    }
    const size_t pub = text.find("ca-app-pub-");
    if (pub != std::string::npos && pub + 27 <= text.size()) {
        const std::string digits = text.substr(pub + 11, 16);
        if (digits.find_first_not_of("0123456789") == std::string::npos)
            return text.substr(pub, 27);
    }
    return "";
}

TEST(SecretsInCode, TheSdkKeyIsOnlyInTheSettingsFile) {
    const std::string key = Settings().value("MediationSdkKey", "");
    ASSERT_GE(key.size(), 40u);
    size_t seen = 0;
    for (const auto& file : FilesUnder(kSource)) {
        if (fs::equivalent(file, kSettings)) continue;
        ++seen;
        const std::string text = Files::ReadAllBytes(file.string()).value_or("");
        EXPECT_EQ(text.find(key.substr(0, 24)), std::string::npos) << file;
    }
    EXPECT_GT(seen, 300u);
}

TEST(SecretsInCode, NoIdentifierOfTheSettingsIsWrittenInTheCode) {
    // What the settings hold besides identifiers: a display name, simulation switches and
    // the ads' content rating.
    static const std::set<std::string> kNotIdentifiers = {
        "displayName", "adsSimulatedFill", "adsSimulatedFillHeadless", "adsMaxContentRating"};
    std::vector<std::pair<std::string, std::string>> values;
    const nlohmann::json settings = Settings();
    for (const auto& [name, value] : settings.items())
        if (value.is_string() && !kNotIdentifiers.count(name))
            values.emplace_back(name, value.get<std::string>());
    ASSERT_GE(values.size(), 9u);
    // The server's address is held by its host and port; the scheme alone says nothing.
    for (auto& [name, value] : values)
        if (name == "url") value = value.substr(value.find("://") + 3);

    const auto code = Code();
    ASSERT_GT(code.size(), 200u);
    for (const auto& file : code) {
        const std::string text = Files::ReadAllBytes(file.string()).value_or("");
        for (const auto& [name, value] : values)
            EXPECT_EQ(text.find(value), std::string::npos) << file << " holds " << name;
        EXPECT_EQ(KeyShaped(text, 64), "") << file << " holds something shaped like a key";
    }
}

TEST(SecretsInCode, KeyShapedTextIsRecognised) {
    EXPECT_EQ(KeyShaped("int x = 1; // plain code_with_long_identifier_names_but_short", 64), "");
    EXPECT_EQ(KeyShaped("// " + std::string(70, '-'), 64), "");
    EXPECT_NE(KeyShaped("\"" + std::string(60, 'k') + "Q7_x-Z" + "\"", 64), "");
    EXPECT_EQ(KeyShaped("id(\"ca-app-pub-0000000000000000/1\")", 64),
              "ca-app-pub-0000000000000000");
    EXPECT_EQ(KeyShaped("ca-app-pub-XXXXXXXXXXXXXXXX/yyy", 64), "");
}

}  // namespace
