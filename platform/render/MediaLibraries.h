#pragma once
// SDL_image and SDL_ttf, loaded while the game runs (LateLibrary.h) instead
// of at start-up: they bring the picture codecs and the font shaping
// libraries, which the loader would otherwise map before main. The game
// preloads them beside its start (renderLibraries()); the first picture or
// text waits for them. Internal to the render module.

#include <SDL_image.h>
#include <SDL_ttf.h>

namespace platform::render_detail {

inline constexpr const char* kImageLibrary = "libSDL2_image-2.0.so.0";
inline constexpr const char* kTtfLibrary = "libSDL2_ttf-2.0.so.0";

// The functions of SDL_image the render module calls.
struct ImageLibrary {
  decltype(&IMG_Load) Load = nullptr;
  decltype(&IMG_SavePNG) SavePNG = nullptr;
};

// The functions of SDL_ttf the render module calls.
struct TtfLibrary {
  decltype(&TTF_Init) Init = nullptr;
  decltype(&TTF_Quit) Quit = nullptr;
  decltype(&TTF_OpenFont) OpenFont = nullptr;
  decltype(&TTF_CloseFont) CloseFont = nullptr;
  decltype(&TTF_FontHeight) FontHeight = nullptr;
  decltype(&TTF_SizeUTF8) SizeUTF8 = nullptr;
  decltype(&TTF_SetFontWrappedAlign) SetFontWrappedAlign = nullptr;
  decltype(&TTF_RenderUTF8_Solid_Wrapped) RenderUTF8_Solid_Wrapped = nullptr;
  decltype(&TTF_RenderUTF8_Blended_Wrapped) RenderUTF8_Blended_Wrapped = nullptr;
};

// Loaded on the first call (from any thread); null when the library cannot
// be loaded, said once in the log: then every picture is missing, or no text
// is drawn.
const ImageLibrary* imageLibrary();
const TtfLibrary* ttfLibrary();

}  // namespace platform::render_detail
