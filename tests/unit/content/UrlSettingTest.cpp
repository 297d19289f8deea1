/*
 * Checks which web addresses the settings accept and what is reported about the refused ones. The
 * first two tests pass addresses straight to UrlSetting::Check and CheckDocument; the later ones
 * load a JSON file with Settings::Load and hand the result to UrlSetting::FromSettings. A refusal
 * leaves its reason in the string that the caller passes in.
 */
#include <gtest/gtest.h>

#include "content/UrlSetting.h"
#include "platform/Files.h"
#include "platform/Settings.h"
#include "unit/util/TempDir.h"

TEST(UrlSettingTest, AcceptsHttpsBasesAndPlainHttpOnlyOnLoopback) {
    // A caller that has no use for the reason may pass null. The bases here end in a slash, may
    // carry a port, and count [::1] as loopback.
    for (const char* ok :
         {"https://cdn.example.com/clips/", "https://example.com/", "https://example.com:8443/a/",
          "http://127.0.0.1:8765/", "http://localhost:9000/x/", "http://[::1]:8765/"})
        EXPECT_TRUE(UrlSetting::Check(ok, nullptr)) << ok;
    // Several of these are near misses: 127.0.0.1.evil.com merely starts like the loopback
    // address, and "?a=1/" ends in a slash but belongs to a query.
    for (const char* bad :
         {"", "https://example.com", "https://example.com/clips", "http://example.com/",
          "http://10.0.0.1/", "http://127.0.0.1.evil.com/", "ftp://example.com/", "example.com/",
          "https:///", "https://user@example.com/", "https://example.com/?a=1/",
          "https://exa mple.com/", "https://example.com:80a/", "//example.com/"}) {
        // Declared inside the loop, so a reason left by the previous address cannot pass for this
        // one's.
        std::string why;
        EXPECT_FALSE(UrlSetting::Check(bad, &why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

// "remoteConfigUrl" names one document and keeps to the same rule as "url".
TEST(UrlSettingTest, DocumentAddressesKeepToTheSameRule) {
    for (const char* ok : {"https://cdn.example.com/remote_config.json",
                           "http://127.0.0.1:8765/remote_config.json", "http://[::1]:1/a/b.json"})
        EXPECT_TRUE(UrlSetting::CheckDocument(ok, nullptr)) << ok;
    for (const char* bad :
         {"", "http://example.com/remote_config.json", "http://10.0.0.1/r.json",
          "https://user@example.com/r.json", "https://example.com/r.json?x=1",
          "https://example.com/", "https://example.com", "ftp://example.com/r.json",
          "file:///etc/passwd", "http://127.0.0.1.evil.com/r.json"}) {
        std::string why;
        EXPECT_FALSE(UrlSetting::CheckDocument(bad, &why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

TEST(UrlSettingTest, SettingsFileErrorsNameTheFileAndKey) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(Settings::Load(dir / "none.json", &error));
    EXPECT_NE(error.find("none.json: settings file is missing"), std::string::npos) << error;
    // The text breaks off after the key, so the file exists but cannot be parsed.
    Files::WriteAllBytes(dir / "bad.json", std::string("{\"url\": "));
    EXPECT_FALSE(Settings::Load(dir / "bad.json", &error));
    EXPECT_NE(error.find("bad.json: settings file is not valid JSON"), std::string::npos);
    Files::WriteAllBytes(dir / "nested.json", std::string(R"({"url": {"a": 1}})"));
    EXPECT_FALSE(Settings::Load(dir / "nested.json", &error));
    EXPECT_NE(error.find("\"url\" must be a string"), std::string::npos) << error;

    // A forbidden address does not stop the file from loading; it is refused later, when
    // FromSettings looks at it.
    Files::WriteAllBytes(dir / "s.json",
                         std::string(R"({"url": "http://example.com/", "n": 3, "b": true})"));
    auto s = Settings::Load(dir / "s.json", &error);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetInt("n", 0), 3);
    // A value of another type gives the fallback, just as a missing key does.
    EXPECT_EQ(s->GetInt("url", -1), -1);
    EXPECT_TRUE(s->GetBool("b", false));
    EXPECT_EQ(s->GetString("missing", "d"), "d");
    EXPECT_FALSE(UrlSetting::FromSettings(*s, &error));
    EXPECT_NE(error.find("s.json: \"url\": \"http://example.com/\""), std::string::npos) << error;
}

TEST(UrlSettingTest, TheShippedSettingsPass) {
    std::string error;
    auto s = Settings::Load(std::string(GLYPHIE_SOURCE_DIR) + "/assets/settings.json", &error);
    ASSERT_TRUE(s) << error;
    // If the address is refused, value_or puts the error text into the comparison, so the failure
    // shows the reason.
    EXPECT_EQ(UrlSetting::FromSettings(*s, &error).value_or(error), "http://127.0.0.1:8765/");
    EXPECT_EQ(s->GetString("packageId"), "com.glyphie.abc");
    EXPECT_EQ(s->GetString("displayName"), "Glyphie ABC");
}
