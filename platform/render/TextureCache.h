#pragma once
// Pictures as textures, loaded once per file and shared by every object that
// shows them. Keyed by the resolved path. Internal to the render module.

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/Opacity.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform::render_detail {

class TextureCache {
 public:
  struct Picture {
    SDL_Texture* texture = nullptr;  // null: the file could not be loaded
    int width = 0, height = 0;       // pixels
    // Its opaque pixels, on the software renderer only (null otherwise).
    std::shared_ptr<const OpaqueMask> opacity;
  };

  TextureCache(SDL_Renderer* r, std::filesystem::path resourceRoot);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // An absolute path as is; anything else under the resource root.
  std::string resolve(const std::string& path) const;
  // The picture for a path, loading it on first use; null when it cannot be
  // loaded (logged once per file). Valid until evict() or destruction.
  const Picture* get(const std::string& path);
  // Frees the picture of a path; the next get() loads it again.
  void evict(const std::string& path);
  // Pictures currently loaded.
  size_t loadedCount() const;

 private:
  SDL_Renderer* renderer_;
  bool software_ = false;
  std::filesystem::path root_;
  std::unordered_map<std::string, Picture> pictures_;
  // Paths as the objects name them -> resolved paths: resolving builds and
  // normalises a path, too dear for every picture of every frame.
  mutable std::unordered_map<std::string, std::string> resolved_;
  const std::string& resolvedKey(const std::string& path) const;
};

}  // namespace platform::render_detail
