#pragma once
// A picture on the graphics device. Loaded once per sheet; sprites share it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Window;

/// The largest picture the game decodes: far above any sheet, and a bound on what a picture
/// can make the game allocate.
inline constexpr std::uint32_t kMaxImageSide = 8192;
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t{4096} * 4096;
inline constexpr std::uintmax_t kMaxImageFileBytes = std::uintmax_t{64} << 20;

class Texture {
 public:
  /// Loads a PNG onto the window's renderer; throws ContentError naming the file on failure:
  /// a file that is not a PNG (whatever else it is), or one larger than the bounds above.
  static std::shared_ptr<Texture> Load(Window& window, const std::filesystem::path& path);
  /// Decodes a PNG as Load does, without a window, and gives its width and height; throws the
  /// same ContentError. Headless runs check their sheets with it.
  static std::pair<int, int> DecodeSize(const std::filesystem::path& path);
  /// Wraps an SDL_Texture* that this object then owns (text labels make their own).
  static std::shared_ptr<Texture> Adopt(void* sdlTexture, int width, int height);
  /// A picture to draw into (clear at first), blended when drawn; nullptr when the device cannot
  /// make one.
  static std::shared_ptr<Texture> MakeTarget(Window& window, int width, int height);

 private:
  struct Key {};

 public:
  Texture(Key, void* native, void* silhouette, int width, int height);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  /// SDL_Texture* of the picture.
  [[nodiscard]] void* native() const { return native_; }
  /// SDL_Texture* of the same shapes in white, for hit flashes; nullptr when not made.
  [[nodiscard]] void* silhouette() const { return silhouette_; }
  /// True when every pixel of the rectangle (pixels from the top-left) is either solid or clear
  /// as loaded: drawn over anything it gives the same pixels however it was composed first.
  /// False when not known (a picture that was not loaded from a file) or partly outside.
  [[nodiscard]] bool SolidOrClear(int x, int y, int w, int h) const;

 private:
  void* native_;
  void* silhouette_;
  int width_, height_;
  // Pixels neither solid nor clear, row by row; empty when not known.
  std::vector<bool> inBetween_;
};

}  // namespace engine
