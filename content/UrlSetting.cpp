/*
 * Decides whether an address may be used. Check and CheckDocument share CheckAddress, which splits
 * the text into scheme, host, port and path and stops at the first broken rule; the base flag only
 * changes what the end must look like. FromSettings runs Check on the configured value and puts
 * the source and key before the reason.
 */
#include "content/UrlSetting.h"

#include <cctype>

#include "platform/Settings.h"

namespace {
// Compares text only and resolves no names, so another name for the local machine is refused.
bool IsLoopback(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    // 127.0.0.0/8, written as four decimal parts.
    if (host.rfind("127.", 0) != 0) return false;
    int parts = 0;
    size_t i = 0;
    // The <= lets a trailing dot produce one more, empty part: "127.0.0." is refused there.
    while (i <= host.size()) {
        size_t end = host.find('.', i);
        if (end == std::string::npos) end = host.size();
        std::string part = host.substr(i, end - i);
        // At most three characters, then digits only, keeps stoi from throwing.
        if (part.empty() || part.size() > 3) return false;
        for (char c : part)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        if (std::stoi(part) > 255) return false;
        ++parts;
        i = end + 1;
    }
    // Short forms such as "127.1" have too few parts and are refused.
    return parts == 4;
}
}  // namespace

bool UrlSetting::Check(const std::string& url, std::string* error) {
    return CheckAddress(url, true, error);
}

bool UrlSetting::CheckDocument(const std::string& url, std::string* error) {
    return CheckAddress(url, false, error);
}

bool UrlSetting::CheckAddress(const std::string& url, bool base, std::string* error) {
    // The error pointer may be null; the result is false either way.
    auto fail = [&](const std::string& why) {
        if (error) *error = "\"" + url + "\" " + why;
        return false;
    };
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return fail("contains a space, control or non-ASCII character");
    bool https = url.rfind("https://", 0) == 0;
    bool http = url.rfind("http://", 0) == 0;
    if (!https && !http) return fail("is not an absolute https:// address");
    const size_t hostStart = https ? 8 : 7;
    // Searching from the host start skips the two slashes of the scheme.
    size_t pathStart = url.find('/', hostStart);
    if (pathStart == std::string::npos) return fail(base ? "must end in \"/\"" : "names no file");
    std::string authority = url.substr(hostStart, pathStart - hostStart);
    // Only the part before the path is tested, so an @ in a file name passes.
    if (authority.find('@') != std::string::npos) return fail("must not carry a user name");
    std::string host = authority;
    std::string port;
    // A bracketed host contains colons itself, so the port is looked for after the bracket:
    // "[::1]:8080" splits into "[::1]" and ":8080".
    if (!host.empty() && host.front() == '[') {
        size_t close = host.find(']');
        if (close == std::string::npos) return fail("has a malformed host");
        port = host.substr(close + 1);
        host = host.substr(0, close + 1);
    } else if (size_t colon = host.find(':'); colon != std::string::npos) {
        port = host.substr(colon);
        host = host.substr(0, colon);
    }
    if (host.empty() || host == "[]") return fail("has no host");
    if (!port.empty()) {
        // The port text still has its colon, so a length below 2 means no digits follow it.
        if (port.size() < 2 || port[0] != ':') return fail("has a malformed port");
        for (size_t i = 1; i < port.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(port[i])))
                return fail("has a malformed port");
    }
    // Searches the whole address, since a ? or # can also stand before the first slash.
    if (url.find_first_of("?#") != std::string::npos)
        return fail("must not carry a query or fragment");
    if (base && url.back() != '/') return fail("must end in \"/\"");
    if (!base && url.back() == '/') return fail("names a folder, not a file");
    // Needs the host without its port, so it comes after the split.
    if (http && !IsLoopback(host))
        return fail("uses plain http:// for a host that is not loopback (use https://)");
    return true;
}

std::optional<std::string> UrlSetting::FromSettings(const Settings& settings, std::string* error) {
    const std::string where = settings.Source() + ": \"" + kKey + "\": ";
    if (!settings.Has(kKey)) {
        if (error) *error = where + "missing (the content server's base address)";
        return std::nullopt;
    }
    const std::string url = settings.GetString(kKey, "");
    // Caught here so that an empty value gets its own message instead of the one about the scheme.
    if (url.empty()) {
        if (error) *error = where + "must be a non-empty text";
        return std::nullopt;
    }
    std::string why;
    if (!Check(url, &why)) {
        if (error) *error = where + why;
        return std::nullopt;
    }
    return url;
}
