#pragma once
// A picture on the graphics device. Loaded once per sheet; sprites share it.

#include <compare>
#include <cstdint>
#include <filesystem>
#include <map>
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
  /// True when every pixel of the rectangle is solid as loaded; false when not known.
  [[nodiscard]] bool Solid(int x, int y, int w, int h) const;
  /// A picture known to be solid all over is copied over what lies below rather than blended
  /// with it: the same pixels, without the work of blending.
  void SetOpaque(bool opaque);

  /// A part of the picture as one draw puts it on screen: its rectangle (pixels from the
  /// top-left), the whole pixels it covers there and how it is mirrored (SDL_RendererFlip).
  struct Part {
    int x = 0, y = 0, w = 0, h = 0;
    int width = 0, height = 0;
    int flip = 0;
    friend auto operator<=>(const Part&, const Part&) = default;
  };
  /// The picture kept for the part, made by `make` the first time it is asked for (make may give
  /// nullptr: the part is then drawn as it is, and not tried again). Pictures not asked for in a
  /// while go when the kept ones pass a bound.
  template <class Make>
  const Texture* KeptPart(const Part& part, Make&& make) const {
    if (const Kept* k = FindKept(part)) return k->picture.get();
    return Keep(part, make());
  }
  /// Pictures kept for parts, and their pixels.
  [[nodiscard]] std::size_t keptCount() const { return kept_.size(); }
  [[nodiscard]] long keptPixels() const { return keptPixels_; }

 private:
  struct Kept {
    std::shared_ptr<Texture> picture;  // nullptr: the part is drawn as it is
    std::uint64_t lastUse = 0;
  };
  const Kept* FindKept(const Part& part) const;
  const Texture* Keep(const Part& part, std::shared_ptr<Texture> picture) const;

  void* native_;
  void* silhouette_;
  int width_, height_;
  // Every pixel's alpha as loaded, row by row; empty when not known.
  std::vector<std::uint8_t> alpha_;
  // Filled as drawing goes; a draw that reads a texture changes nothing it shows.
  mutable std::map<Part, Kept> kept_;
  mutable long keptPixels_ = 0;
  mutable std::uint64_t uses_ = 0;
};

}  // namespace engine
