#pragma once

#include <memory>
#include <string>

// Opens an address with the device: the store page of the app, a web page. A desktop build
// has no store to open, so the opener in use there only writes the address to the log.
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    virtual void Open(const std::string& url) = 0;

    // The opener in use: a logging one unless a back-end has set another.
    static UrlOpener& Current();
    // Replaces the opener in use; nullptr goes back to the logging one.
    static void Set(std::unique_ptr<UrlOpener> opener);
    static void OpenURL(const std::string& url) { Current().Open(url); }
};
