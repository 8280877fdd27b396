/*
 * Draw tints the colour, cuts the rectangle to the fill fraction, then takes one of three paths: a
 * flat rectangle without a sprite, up to nine pieces through DrawSliced, or a single textured
 * rectangle. Only the sliced path uses slices_, which the painter receives with the pieces.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine/render/texture.h"
#include "engine/ui/walk.h"

namespace engine::ui {
namespace {

Color Times(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Nine pieces: corners keep their size, edges stretch one way, the middle both.
void DrawSliced(Painter& painter, const Sprite& s, const Image::Border& b, float toScreen,
                const Rect& dest, Color tint, KeptPieces& kept) {
  float l = b.left * toScreen, r = b.right * toScreen;
  float bo = b.bottom * toScreen, t = b.top * toScreen;
  // Borders wider than the rectangle shrink together, so corners never overlap.
  if (l + r > dest.w && l + r > 0) {
    // With l = r = 12 and a width of 18, k is 0.75 and both become 9, leaving the middle column no
    // width.
    const float k = dest.w / (l + r);
    l *= k;
    r *= k;
  }
  if (bo + t > dest.h && bo + t > 0) {
    const float k = dest.h / (bo + t);
    bo *= k;
    t *= k;
  }
  const float sx[4] = {0, b.left, static_cast<float>(s.width) - b.right,
                       static_cast<float>(s.width)};
  // Texture rows run from the top, the screen's from the bottom.
  const float sy[4] = {static_cast<float>(s.height), static_cast<float>(s.height) - b.bottom, b.top,
                       0};
  const float dx[4] = {dest.x, dest.x + l, dest.x + dest.w - r, dest.x + dest.w};
  const float dy[4] = {dest.y, dest.y + bo, dest.y + dest.h - t, dest.y + dest.h};
  std::array<Piece, 9> pieces;
  std::size_t n = 0;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      // sy falls as row rises, so sy[row + 1] is the piece's upper edge in the texture: height 16
      // and bottom 4 start row 0 at 12.
      const Rect src{static_cast<float>(s.x) + sx[col], static_cast<float>(s.y) + sy[row + 1],
                     sx[col + 1] - sx[col], sy[row] - sy[row + 1]};
      const Rect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
      // Zero borders give empty pieces, and borders wider than the sprite a negative middle; n
      // counts only what is kept.
      if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
      pieces[n++] = {src, dst};
    }
  painter.DrawPieces(s.texture, std::span(pieces.data(), n), tint, kept);
}

}  // namespace

void Image::Draw(const DrawContext& ctx) const {
  const Color tint = Times(color, ctx.tint);
  Rect dest = ctx.screen;
  const float fill = type == Type::kFilled ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f;
  dest.w *= fill;
  if (dest.w <= 0 || dest.h <= 0) return;
  if (!sprite) {
    ctx.painter.FillRect(dest, tint);
    return;
  }
  // Unlike a missing sprite, one without a texture draws nothing.
  if (!sprite->texture) return;
  if (type == Type::kSliced) {
    DrawSliced(ctx.painter, *sprite, border, borderScale * ctx.pixelScale, dest, tint, slices_);
    return;
  }
  // The source is cut by the same fraction as dest, so a bar is uncovered rather than squeezed.
  const Rect src{static_cast<float>(sprite->x), static_cast<float>(sprite->y),
                 static_cast<float>(sprite->width) * fill, static_cast<float>(sprite->height)};
  ctx.painter.DrawTexture(*sprite->texture, src, dest, tint);
}

}  // namespace engine::ui
