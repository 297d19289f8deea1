/*
 * Picks the font file for text by trying sources in order and returning the first that exists.
 * DefaultFont prefers the path stored by UsePackFont and otherwise defers to SystemFont, which
 * tries a fixed path, then fontconfig, then the content folder. The outcome of the system search
 * is kept for the life of the process, while the pack font and the content folder are checked
 * again on the calls that reach them.
 */
#include "platform/desktop/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>

#include "platform/SharedLibrary.h"

namespace fs = std::filesystem;

namespace {
std::string& PackFont() {
    // Starts empty, which DefaultFont takes to mean that no pack font was named.
    static std::string path;
    return path;
}

// The fontconfig calls of a search, opened with dlopen: only a system without the usual font
// file asks fontconfig, so start-up does not load it.
struct Fontconfig {
    FcBool (*Init)() = nullptr;
    void (*Fini)() = nullptr;
    FcPattern* (*NameParse)(const FcChar8* name) = nullptr;
    FcBool (*ConfigSubstitute)(FcConfig* config, FcPattern* p, FcMatchKind kind) = nullptr;
    void (*DefaultSubstitute)(FcPattern* pattern) = nullptr;
    FcPattern* (*FontMatch)(FcConfig* config, FcPattern* p, FcResult* result) = nullptr;
    FcResult (*PatternGetString)(const FcPattern* p, const char* object, int n,
                                 FcChar8** s) = nullptr;
    void (*PatternDestroy)(FcPattern* p) = nullptr;

    static const Fontconfig* Get() {
        return SharedLibrary::LoadOnce<Fontconfig>(
            "libfontconfig.so.1", "fontconfig",
            [](SharedLibrary& so, Fontconfig& fc) {
                // The chain stops at the first symbol that does not bind and then yields false, so
                // a true result means that every pointer is set.
                return so.Bind("FcInit", &fc.Init) && so.Bind("FcFini", &fc.Fini) &&
                       so.Bind("FcNameParse", &fc.NameParse) &&
                       so.Bind("FcConfigSubstitute", &fc.ConfigSubstitute) &&
                       so.Bind("FcDefaultSubstitute", &fc.DefaultSubstitute) &&
                       so.Bind("FcFontMatch", &fc.FontMatch) &&
                       so.Bind("FcPatternGetString", &fc.PatternGetString) &&
                       so.Bind("FcPatternDestroy", &fc.PatternDestroy);
            },
            nullptr);
    }
};

std::string FromFontconfig(const Fontconfig& fc, const char* pattern) {
    std::string found;
    if (!fc.Init()) return found;
    FcPattern* pat = fc.NameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return found;
    // Substitution has to come before FontMatch, which expects a pattern with the configuration's
    // rules and the defaults filled in. The match is the closest font, not necessarily the family
    // asked for.
    fc.ConfigSubstitute(nullptr, pat, FcMatchPattern);
    fc.DefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = fc.FontMatch(nullptr, pat, &result)) {
        // The string belongs to `match`, so it is copied into `found` before the pattern is
        // destroyed.
        FcChar8* file = nullptr;
        if (fc.PatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            found = reinterpret_cast<const char*>(file);
        fc.PatternDestroy(match);
    }
    fc.PatternDestroy(pat);
    // Only TrueType/OpenType files open in SDL_ttf.
    std::error_code ec;
    const std::string ext = fs::path(found).extension().string();
    if (found.empty() || !fs::exists(found, ec) || (ext != ".ttf" && ext != ".otf")) return "";
    return found;
}
}  // namespace

void FontLocator::UsePackFont(std::string path) {
    PackFont() = std::move(path);
}

std::string FontLocator::DefaultFont(const std::string& contentDir) {
    // Checked on each call, so a pack font that has gone missing gives way to the system one.
    if (std::error_code ec; !PackFont().empty() && fs::is_regular_file(PackFont(), ec))
        return PackFont();
    return SystemFont(contentDir);
}

std::string FontLocator::SystemFont(const std::string& contentDir) {
    // Looked up once a process; fontconfig's state is then released (it is used nowhere else).
    static const std::string system = [] {
        // Where the Debian package puts the very font fontconfig would match: taken straight
        // away, without reading fontconfig's configuration and caches (some 10 ms at start-up).
        std::error_code ec;
        if (const char* known = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
            fs::exists(known, ec))
            return std::string(known);
        const Fontconfig* fc = Fontconfig::Get();
        if (!fc) return std::string();
        std::string f = FromFontconfig(*fc, "DejaVu Sans:bold");
        // Reached when the first match had no existing .ttf or .otf file.
        if (f.empty()) f = FromFontconfig(*fc, "sans-serif:bold");
        fc->Fini();
        return f;
    }();
    // The cached search above must not depend on contentDir, since it runs only for the first
    // caller; the folder is therefore searched outside it.
    if (!system.empty()) return system;
    std::error_code ec;
    // With the error code, a missing fonts folder gives an empty iteration instead of an
    // exception. Directory order is unspecified, so with several fonts any of them may be picked.
    if (!contentDir.empty())
        for (auto& e : fs::directory_iterator(fs::path(contentDir) / "fonts", ec))
            if (e.path().extension() == ".ttf" || e.path().extension() == ".otf")
                return e.path().string();
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (fs::exists(p, ec)) return p;
    return "";
}
