/*
 * Loads each image on first request and shares it afterwards; a failed load throws before anything
 * is stored, so it is retried.
 */
#include "engine/render/texture_cache.h"

#include "engine/render/texture.h"

namespace engine {

std::shared_ptr<Texture> TextureCache::Get(const std::filesystem::path& image) {
  const std::filesystem::path key = image.lexically_normal();
  auto it = textures_.find(key);
  if (it != textures_.end()) return it->second;
  auto t = Texture::Load(window_, key);
  textures_.emplace(key, t);
  return t;
}

}  // namespace engine
