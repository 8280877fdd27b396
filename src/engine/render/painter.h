#pragma once
// Drawing on the window's logical canvas in screen pixels, origin at the bottom left, y up (the
// same as touches and the world), so callers never flip coordinates themselves.

#include <array>
#include <memory>
#include <optional>
#include <span>

#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

class Texture;
class Window;

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size
  [[nodiscard]] bool Contains(Vec2 p) const {
    return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h;
  }
};

/// A rectangle of a texture (pixels from its top-left) and where it goes, as DrawTexture takes
/// them.
struct Piece {
  Rect source, dest;
};

/// Where a caller keeps, from frame to frame, the one picture of pieces that DrawPieces draws
/// together.
class KeptPieces {
 public:
  static constexpr int kMaxPieces = 9;
  /// Whether the last draw copied the picture rather than the pieces.
  [[nodiscard]] bool asOne() const { return picture != nullptr; }

 private:
  friend class Painter;
  struct Place {
    int sx = 0, sy = 0, sw = 0, sh = 0;  // in the texture
    int x = 0, y = 0, w = 0, h = 0;      // in the picture
    friend bool operator==(const Place&, const Place&) = default;
  };
  std::shared_ptr<const Texture> of;
  std::array<Place, kMaxPieces> places{};
  int count = 0;
  std::shared_ptr<Texture> picture;  // nullptr when the pieces are drawn one by one
};

class Painter {
 public:
  explicit Painter(Window& window);

  [[nodiscard]] float width() const;
  [[nodiscard]] float height() const;

  void FillRect(const Rect& r, Color c);
  /// The sprite stretched over `dest`, tinted; turned by `angleDegrees` (counter-clockwise) about
  /// `pivot` (screen pixels). A flash colour is mixed over the sprite's shape by `flashAmount`
  /// (0 none, 1 fully).
  void DrawSprite(const Sprite& sprite, const Rect& dest, Color tint, bool flipX = false,
                  float angleDegrees = 0, Vec2 pivot = {}, Color flash = {}, float flashAmount = 0);
  /// A rectangle of a texture (pixels from its top-left) stretched over `dest`, mirrored as
  /// asked; `swapAxes` turns it first as a transpose (a tile map's diagonal flip).
  void DrawTexture(const Texture& texture, const Rect& source, const Rect& dest, Color tint,
                   bool flipX = false, bool flipY = false, bool swapAxes = false);
  /// Draws the pieces (at most KeptPieces::kMaxPieces) as DrawTexture draws them one after the
  /// other, tinted alike. On SDL's software renderer, pieces solid or clear that do not overlap
  /// and are not cut by the clip are drawn together into one picture, kept in `kept` while they
  /// stay where and what they are, and copied in one go.
  void DrawPieces(const std::shared_ptr<const Texture>& texture, std::span<const Piece> pieces,
                  Color tint, KeptPieces& kept);
  /// Limits drawing to a rectangle (scroll lists); nothing clears it.
  void SetClip(std::optional<Rect> clip);
  /// Draws into `target` (made by Texture::MakeTarget), in its own pixels with y up, until called
  /// with nullptr, which goes back to the canvas.
  void SetTarget(const Texture* target);
  /// Sets every pixel of what is drawn into to `c`, with no blending.
  void Fill(Color c);
  [[nodiscard]] Window& window() const { return window_; }

 private:
  struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
  };
  // The part kept at the size it is drawn (see below), or nullptr to draw it as it is.
  const Texture* Kept(const Texture& texture, const PixelRect& source, const PixelRect& at,
                      int flip, float fullW, float fullH);
  [[nodiscard]] bool Clipped(const PixelRect& at) const;
  // Back to the canvas after drawing into a picture of its own.
  void Restore(void* canvas);

  Window& window_;
  const Texture* target_ = nullptr;
  void* canvas_ = nullptr;  // what was drawn into before the target
  // SDL's software renderer scales a picture several times slower than it copies one: there a
  // part drawn scaled or mirrored is drawn once into a picture of its own, kept by its texture,
  // and copied from then on.
  bool keepsParts_ = false;
  std::optional<PixelRect> clip_;
};

}  // namespace engine
