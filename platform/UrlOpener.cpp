/*
 * Holds the process's one opener in a function-local static, built on first use and never null.
 */
#include "platform/UrlOpener.h"

#include "platform/Log.h"

namespace {
class LoggingUrlOpener : public UrlOpener {
  public:
    void Open(const std::string& url) override { Log::Info("Open URL: " + url); }
};

std::unique_ptr<UrlOpener>& Slot() {
    static std::unique_ptr<UrlOpener> opener = std::make_unique<LoggingUrlOpener>();
    return opener;
}
}  // namespace

UrlOpener& UrlOpener::Current() {
    return *Slot();
}

void UrlOpener::Set(std::unique_ptr<UrlOpener> opener) {
    // The old opener is destroyed here, so references from Current() must not be kept.
    Slot() = opener ? std::move(opener) : std::make_unique<LoggingUrlOpener>();
}
