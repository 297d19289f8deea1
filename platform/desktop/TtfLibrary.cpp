#include "platform/desktop/TtfLibrary.h"

#include <mutex>

#include "platform/SharedLibrary.h"

namespace {

std::once_flag gOnce;
TtfLibrary gLibrary;
const TtfLibrary* gLoaded = nullptr;
std::string gWhy;

void Open() {
    // Never closed: fonts may be open until the process ends.
    SharedLibrary lib("libSDL2_ttf-2.0.so.0", "SDL_ttf");
    TtfLibrary& t = gLibrary;
    const bool ok =
        lib.Bind("TTF_Init", &t.Init) && lib.Bind("TTF_Quit", &t.Quit) &&
        lib.Bind("TTF_OpenFont", &t.OpenFont) && lib.Bind("TTF_CloseFont", &t.CloseFont) &&
        lib.Bind("TTF_FontAscent", &t.FontAscent) && lib.Bind("TTF_FontDescent", &t.FontDescent) &&
        lib.Bind("TTF_GlyphIsProvided32", &t.GlyphIsProvided32) &&
        lib.Bind("TTF_SetFontHinting", &t.SetFontHinting) &&
        lib.Bind("TTF_SetFontWrappedAlign", &t.SetFontWrappedAlign) &&
        lib.Bind("TTF_SizeUTF8", &t.SizeUTF8) &&
        lib.Bind("TTF_RenderUTF8_Blended", &t.RenderUTF8_Blended) &&
        lib.Bind("TTF_RenderUTF8_Blended_Wrapped", &t.RenderUTF8_Blended_Wrapped);
    if (ok)
        gLoaded = &gLibrary;
    else
        gWhy = lib.why();
}

}  // namespace

const TtfLibrary* TtfLibrary::Load(std::string* error) {
    std::call_once(gOnce, Open);
    if (!gLoaded && error) *error = gWhy;
    return gLoaded;
}
