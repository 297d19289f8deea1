#include "platform/desktop/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
std::string& PackFont() {
    static std::string path;
    return path;
}

std::string FromFontconfig(const char* pattern) {
    std::string found;
    if (!FcInit()) return found;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return found;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pat, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            found = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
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
        std::string f = FromFontconfig("DejaVu Sans:bold");
        if (f.empty()) f = FromFontconfig("sans-serif:bold");
        FcFini();
        return f;
    }();
    if (!system.empty()) return system;
    std::error_code ec;
    if (!contentDir.empty())
        for (auto& e : fs::directory_iterator(fs::path(contentDir) / "fonts", ec))
            if (e.path().extension() == ".ttf" || e.path().extension() == ".otf")
                return e.path().string();
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (fs::exists(p, ec)) return p;
    return "";
}
