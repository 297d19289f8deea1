#include "lessons/ClipCache.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/HttpRequest.h"
#include "platform/Log.h"

bool ClipCache::IsSafeName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
}

std::string ClipCache::RequestUrl(const std::string& baseUrl, const std::string& name) {
    return baseUrl + name;
}

std::string ClipCache::PathOf(const std::string& name) {
    Engine* engine = Engine::Current();
    if (!engine || !IsSafeName(name)) return "";
    return engine->files().PathOf(name);
}

bool ClipCache::IsCached(const std::string& name) {
    const std::string path = PathOf(name);
    return !path.empty() && Files::Exists(path);
}

bool ClipCache::Store(const std::string& name, const std::string& body, std::string* error) {
    const std::string path = PathOf(name);
    std::string why;
    if (path.empty()) {
        why = "\"" + name + "\" is not a plain file name";
    } else {
        // What an app killed while writing this clip left beside it goes now.
        Files::RemoveLeftovers(path);
        if (Files::WriteAllBytes(path, body, &why)) return true;
    }
    Log::Error("Clip " + name + " could not be cached: " + why);
    if (error) *error = why;
    return false;
}

Routine ClipCache::Fetch(std::string url, std::string name, ClipFetch* result,
                         std::function<void(float)> onFrame) {
    *result = ClipFetch{};
    auto request = Engine::Current()->http().Get(url);
    while (!request->IsDone()) {
        if (onFrame) onFrame(std::clamp(request->DownloadProgress(), 0.f, 1.f));
        co_await NextFrame();
    }
    if (request->Result() != HttpResult::Success) {
        result->transferFailed = true;
        result->error = request->Error();
        co_return;
    }
    if (!Store(name, request->Body(), &result->error)) co_return;
    result->ok = true;
    result->path = PathOf(name);
    Log::Progress(result->path);
}
