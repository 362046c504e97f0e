/*
 * Turns picture names into SDL textures through two maps: the name as given leads to a resolved
 * path, and that path to the loaded picture. A failed load is stored too, with a null texture, so
 * a missing file costs one attempt and one log line until evict() drops the entry. On a software
 * renderer, a mask of the opaque pixels is built from the same surface before it is freed.
 */
#include "platform/render/TextureCache.h"

#include "platform/render/MediaLibraries.h"
#include "platform/system/MissingAssets.h"
#include "platform/system/Log.h"

#include <SDL.h>

namespace platform::render_detail {

TextureCache::TextureCache(SDL_Renderer* r, std::filesystem::path resourceRoot)
    : renderer_(r), root_(std::move(resourceRoot)) {
  SDL_RendererInfo info{};
  software_ = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Must run while the renderer still exists, since SDL_DestroyRenderer frees the renderer's
// textures itself.
TextureCache::~TextureCache() {
  for (auto& [path, pic] : pictures_)
    if (pic.texture) SDL_DestroyTexture(pic.texture);
}

// Normalising lets different spellings share one entry: under root "res", "img/../a.png" and
// "a.png" both give "res/a.png". The disk is not consulted.
std::string TextureCache::resolve(const std::string& path) const {
  std::filesystem::path p(path);
  if (p.is_absolute()) return p.lexically_normal().string();
  return (root_ / p).lexically_normal().string();
}

// The reference stays good because entries are never erased and unordered_map keeps its elements
// in place when it grows.
const std::string& TextureCache::resolvedKey(const std::string& path) const {
  auto it = resolved_.find(path);
  if (it == resolved_.end()) it = resolved_.emplace(path, resolve(path)).first;
  return it->second;
}

const TextureCache::Picture* TextureCache::get(const std::string& path) {
  const std::string& key = resolvedKey(path);
  auto it = pictures_.find(key);
  if (it == pictures_.end()) {
    Picture pic;
    const ImageLibrary* image = path.empty() ? nullptr : imageLibrary();
    SDL_Surface* s = image ? image->Load(key.c_str()) : nullptr;
    if (!s) {
      platform::log("render", std::string("missing picture ") + key + " (" +
                                  (path.empty() ? "no name" : image ? IMG_GetError() : "no picture library") + ")");
      reportMissingAsset(path);
    } else {
      // The frame's own format: the software renderer then blends with its
      // fast paths instead of converting every pixel on every draw.
      if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        // If the conversion fails, the surface is used as loaded and gets no opacity mask below.
        if (SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
          SDL_FreeSurface(s);
          s = c;
        }
      }
      pic.texture = SDL_CreateTextureFromSurface(renderer_, s);
      pic.width = s->w;
      pic.height = s->h;
      if (pic.texture && software_ && s->format->format == SDL_PIXELFORMAT_ARGB8888)
        pic.opacity = std::make_shared<const OpaqueMask>(*s);
      SDL_FreeSurface(s);
      if (!pic.texture) {
        platform::log("render", std::string("cannot make a texture of ") + key + ": " + SDL_GetError());
      } else {
        SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(pic.texture, SDL_ScaleModeLinear);
      }
    }
    it = pictures_.emplace(key, pic).first;
  }
  return it->second.texture ? &it->second : nullptr;
}

// Pointers that get() returned for this entry dangle afterwards.
void TextureCache::evict(const std::string& path) {
  auto it = pictures_.find(resolvedKey(path));
  if (it == pictures_.end()) return;
  if (it->second.texture) SDL_DestroyTexture(it->second.texture);
  pictures_.erase(it);
}

size_t TextureCache::loadedCount() const {
  size_t n = 0;
  for (auto& [path, pic] : pictures_)
    if (pic.texture) ++n;
  return n;
}

}  // namespace platform::render_detail
