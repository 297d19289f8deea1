/*
 * Fills a table of SDL_ttf function pointers from the shared library, so that callers reach
 * SDL_ttf through the one TtfLibrary that Load returns.
 */
#include "platform/desktop/TtfLibrary.h"

#include "platform/SharedLibrary.h"

const TtfLibrary* TtfLibrary::Load(std::string* error) {
    // Never closed: fonts may be open until the process ends.
    return SharedLibrary::LoadOnce<TtfLibrary>(
        "libSDL2_ttf-2.0.so.0", "SDL_ttf",
        [](SharedLibrary& lib, TtfLibrary& t) {
            // The chain stops at the first name that does not bind, so the lambda returns true
            // only once all twelve pointers are set; callers can then use each without checking
            // it.
            return lib.Bind("TTF_Init", &t.Init) && lib.Bind("TTF_Quit", &t.Quit) &&
                   lib.Bind("TTF_OpenFont", &t.OpenFont) &&
                   lib.Bind("TTF_CloseFont", &t.CloseFont) &&
                   lib.Bind("TTF_FontAscent", &t.FontAscent) &&
                   lib.Bind("TTF_FontDescent", &t.FontDescent) &&
                   lib.Bind("TTF_GlyphIsProvided32", &t.GlyphIsProvided32) &&
                   lib.Bind("TTF_SetFontHinting", &t.SetFontHinting) &&
                   lib.Bind("TTF_SetFontWrappedAlign", &t.SetFontWrappedAlign) &&
                   lib.Bind("TTF_SizeUTF8", &t.SizeUTF8) &&
                   lib.Bind("TTF_RenderUTF8_Blended", &t.RenderUTF8_Blended) &&
                   lib.Bind("TTF_RenderUTF8_Blended_Wrapped", &t.RenderUTF8_Blended_Wrapped);
        },
        error);
}
