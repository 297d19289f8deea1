#pragma once

#include <optional>
#include <string>

class Settings;

// The content server's base address (the "url" setting): an absolute https:// address ending
// in "/", to which clip file names are appended. Plain http:// is accepted only for loopback
// hosts (localhost, 127.x.x.x, [::1]), for local play and tests.
class UrlSetting {
  public:
    static constexpr const char* kKey = "url";

    // True when `url` is acceptable; otherwise false with *error saying why.
    static bool Check(const std::string& url, std::string* error);
    // The same rule for the address of one document ("remoteConfigUrl"): https unless
    // loopback, no user name, query or fragment; it names a file, so it does not end in "/".
    static bool CheckDocument(const std::string& url, std::string* error);
    // The checked "url" of the settings, or nullopt with *error naming the file and the key.
    static std::optional<std::string> FromSettings(const Settings& settings, std::string* error);

  private:
    static bool CheckAddress(const std::string& url, bool base, std::string* error);
};
