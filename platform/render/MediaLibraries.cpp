/*
 * Fills one table of function pointers for SDL_image and one for SDL_ttf, each on first request,
 * and hands every caller the same table.
 */
#include "platform/render/MediaLibraries.h"

#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/system/LateLibrary.h"

namespace platform {

std::vector<std::string> renderLibraries() { return {render_detail::kImageLibrary, render_detail::kTtfLibrary}; }

}  // namespace platform

namespace platform::render_detail {

const ImageLibrary* imageLibrary() {
  // Static initialisation runs once even when threads race here; a null result is kept too, so a
  // failed load is not retried.
  static const ImageLibrary* const loaded =
      loadFunctionTable<ImageLibrary>(kImageLibrary, "render", "every picture is missing", [](ImageLibrary& t, auto& bind) {
        bind(t.Load, "IMG_Load");
        bind(t.SavePNG, "IMG_SavePNG");
      });
  return loaded;
}

const TtfLibrary* ttfLibrary() {
  static const TtfLibrary* const loaded =
      loadFunctionTable<TtfLibrary>(kTtfLibrary, "render", "no text is drawn", [](TtfLibrary& t, auto& bind) {
        // Binding does not start SDL_ttf: FontLibrary calls Init before opening a font. The
        // compiler cannot check these names against the field types.
        bind(t.Init, "TTF_Init");
        bind(t.Quit, "TTF_Quit");
        bind(t.OpenFont, "TTF_OpenFont");
        bind(t.CloseFont, "TTF_CloseFont");
        bind(t.FontHeight, "TTF_FontHeight");
        bind(t.SizeUTF8, "TTF_SizeUTF8");
        bind(t.SetFontWrappedAlign, "TTF_SetFontWrappedAlign");
        bind(t.RenderUTF8_Solid_Wrapped, "TTF_RenderUTF8_Solid_Wrapped");
        bind(t.RenderUTF8_Blended_Wrapped, "TTF_RenderUTF8_Blended_Wrapped");
      });
  return loaded;
}

}  // namespace platform::render_detail
