/*
 * Turns the argument list into an AppOptions, or into a message saying what was wrong with it.
 * Parse walks the arguments once from left to right: plain switches set a flag, the other options
 * also consume the argument after them, and the first fault ends the walk with nullopt. An option
 * given twice keeps its last value. Nothing is acted on here; even --help is only noted for the
 * caller.
 */
#include <charconv>
#include <cstring>

#include "app/lib/AppOptions.h"

namespace {
// The whole string must be a number: from_chars accepts no leading blank or plus sign and reports
// a value too large for long long, and the pointer check refuses anything left over. "12" passes;
// "12x", "+12" and an empty string fail.
bool ParseInt(const std::string& s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

const char* CommandLine::Usage() {
    return "usage: glyphie [--headless] [--flow FILE] [--data-dir DIR] [--content DIR]\n"
           "               [--settings FILE] [--content-url URL] [--seed N]\n"
           "               [--now 2026-12-16T13:00:00] [--frames N] [--screenshot FILE]\n"
           "               [--window WxH] [--scene NAME] [--from-notification]\n"
           "               [--monkey SEED]   (headless random play for --frames N)\n"
           "               [--verbose]   (progress lines on the console too)\n";
}

std::optional<AppOptions> CommandLine::Parse(int argc, const char* const* argv,
                                             std::string* error) {
    AppOptions o;
    auto fail = [&](const std::string& why) -> std::optional<AppOptions> {
        if (error) *error = why;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i onto the value, so the loop's own ++i then steps past it. Whatever follows is
        // taken, even another option: "--flow --headless" sets flow to "--headless".
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--from-notification") {
            o.fromNotification = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--flow" || a == "--data-dir" || a == "--content" || a == "--settings" ||
                   a == "--content-url" || a == "--seed" || a == "--now" || a == "--frames" ||
                   a == "--screenshot" || a == "--window" || a == "--scene" || a == "--monkey") {
            if (!value(v)) return fail(a + " needs a value");
            long long n = 0;
            if (a == "--flow") o.flow = v;
            if (a == "--data-dir") o.dataDir = v;
            if (a == "--content") o.content = v;
            if (a == "--settings") o.settings = v;
            if (a == "--content-url") o.contentUrl = v;
            if (a == "--now") o.now = v;
            if (a == "--screenshot") o.screenshot = v;
            if (a == "--scene") o.scene = v;
            if (a == "--seed") {
                if (!ParseInt(v, n) || n < 0) return fail("--seed takes a whole number >= 0: " + v);
                o.seed = static_cast<uint64_t>(n);
                // Tells a seed of 0 that was asked for from the default 0.
                o.seedGiven = true;
            }
            if (a == "--monkey") {
                if (!ParseInt(v, n) || n < 0)
                    return fail("--monkey takes a seed, a whole number >= 0: " + v);
                o.monkey = true;
                o.monkeySeed = static_cast<uint64_t>(n);
            }
            if (a == "--frames") {
                // The upper bound keeps the cast to int exact; the default of -1, for no count
                // given, cannot be typed in.
                if (!ParseInt(v, n) || n < 0 || n > 100000000)
                    return fail("--frames takes a whole number >= 0: " + v);
                o.frames = static_cast<int>(n);
            }
            if (a == "--window") {
                // Split at the first x: "540x960" gives 540 and 960, while "540x960x2" fails
                // because "960x2" is not a number.
                auto x = v.find('x');
                long long w = 0, h = 0;
                if (x == std::string::npos || !ParseInt(v.substr(0, x), w) ||
                    !ParseInt(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
                    return fail("--window takes WIDTHxHEIGHT, e.g. 540x960: " + v);
                o.windowWidth = static_cast<int>(w);
                o.windowHeight = static_cast<int>(h);
            }
        } else {
            return fail("unknown option: " + a);
        }
    }
    return o;
}
