#pragma once
// Textures by file, loaded once: tile maps name their images by path.

#include <filesystem>
#include <map>
#include <memory>

namespace engine {

class Texture;
class Window;

class TextureCache {
 public:
  explicit TextureCache(Window& window) : window_(window) {}
  /// The texture of an image file; throws ContentError naming the file when it cannot be loaded.
  std::shared_ptr<Texture> Get(const std::filesystem::path& image);

 private:
  Window& window_;
  std::map<std::filesystem::path, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
