#include "engine/render/painter.h"

#include <SDL.h>

#include <algorithm>
#include <string_view>

#include "engine/render/texture.h"
#include "engine/render/window.h"

namespace engine {
namespace {

Uint8 Channel(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Larger pictures than this are drawn as they are: few, and they would crowd out the rest.
constexpr int kLargestKept = 1024;

}  // namespace

Painter::Painter(Window& window) : window_(window) {
  SDL_RendererInfo info{};
  auto* r = static_cast<SDL_Renderer*>(window_.nativeRenderer());
  keepsParts_ = r && SDL_GetRendererInfo(r, &info) == 0 && info.name &&
                std::string_view(info.name) == "software";
}

// SDL's software renderer puts a copy on the whole pixels that truncating its rectangle gives,
// scaled by nearest neighbour from the source rectangle to that size, whatever the place. A part
// whose every pixel is solid or clear comes out of a picture of it made at that size exactly as
// it does from SDL's scaled copy (a solid pixel replaces what is under it, a clear one leaves it,
// with the tint applied the same way to both), so long as the copy is not cut by a clip
// rectangle, which makes SDL scale the part that is left anew.
//
// A mirrored copy SDL makes in steps: the part scaled into a picture of its own with its pixels
// as they are, in SDL's 32-bit layout with alpha first, then mirrored, then blended over the
// canvas. Kept in that layout, that picture is blended by the same code and comes out the same
// whatever its alpha, soft pixels included. Copied onto a clear picture without blending, SDL
// puts each pixel there as it is.
const Texture* Painter::Kept(const Texture& texture, const PixelRect& source, const PixelRect& at,
                             int flip, float fullW, float fullH) {
  if (!keepsParts_ || target_ || at.w <= 0 || at.h <= 0 || source.w <= 0 || source.h <= 0)
    return nullptr;
  if (flip == SDL_FLIP_NONE && at.w == source.w && at.h == source.h) return nullptr;
  if (at.w > kLargestKept || at.h > kLargestKept) return nullptr;
  if (Clipped(at)) return nullptr;
  const Texture::Part part{source.x, source.y, source.w, source.h, at.w, at.h, flip};
  return texture.KeptPart(part, [&]() -> std::shared_ptr<Texture> {
    const bool hard = texture.SolidOrClear(source.x, source.y, source.w, source.h);
    if (!hard && flip == SDL_FLIP_NONE) return nullptr;
    auto* r = static_cast<SDL_Renderer*>(window_.nativeRenderer());
    std::shared_ptr<Texture> picture;
    if (hard) {
      picture = Texture::MakeTarget(window_, at.w, at.h);
    } else if (SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888,
                                                  SDL_TEXTUREACCESS_TARGET, at.w, at.h)) {
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      picture = Texture::Adopt(t, at.w, at.h);
    }
    if (!picture) return nullptr;
    auto* tex = static_cast<SDL_Texture*>(texture.native());
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(tex, &blend);
    SDL_Texture* was = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, static_cast<SDL_Texture*>(picture->native()));
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    if (!hard) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    const SDL_Rect src{source.x, source.y, source.w, source.h};
    // The same sizes as the draw it stands for, fractions and all, so SDL truncates them alike.
    const SDL_FRect dst{0, 0, fullW, fullH};
    const SDL_FPoint center{0, 0};  // no turn: the point is not used
    SDL_RenderCopyExF(r, tex, &src, &dst, 0, &center, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureBlendMode(tex, blend);
    Restore(was);
    return picture;
  });
}

bool Painter::Clipped(const PixelRect& at) const {
  return clip_ && (at.x < clip_->x || at.y < clip_->y || at.x + at.w > clip_->x + clip_->w ||
                   at.y + at.h > clip_->y + clip_->h);
}

void Painter::Restore(void* canvas) {
  auto* r = static_cast<SDL_Renderer*>(window_.nativeRenderer());
  SDL_SetRenderTarget(r, static_cast<SDL_Texture*>(canvas));
  // Changing the target leaves no clip rectangle.
  if (clip_) {
    const SDL_Rect c{clip_->x, clip_->y, clip_->w, clip_->h};
    SDL_RenderSetClipRect(r, &c);
  }
}

void Painter::DrawPieces(const std::shared_ptr<const Texture>& texture,
                         std::span<const Piece> pieces, Color tint, KeptPieces& kept) {
  if (!texture) return;
  auto oneByOne = [&] {
    kept.picture.reset();
    kept.count = 0;
    for (const Piece& p : pieces)
      DrawTexture(*texture, p.source, p.dest, tint);
  };
  if (!keepsParts_ || target_ || pieces.size() > KeptPieces::kMaxPieces) return oneByOne();
  // Where SDL puts each piece: its rectangles truncated, as DrawTexture hands them over.
  std::array<PixelRect, KeptPieces::kMaxPieces> src{}, at{};
  int n = 0;
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
  for (const Piece& p : pieces) {
    const PixelRect s{static_cast<int>(p.source.x), static_cast<int>(p.source.y),
                      static_cast<int>(p.source.w), static_cast<int>(p.source.h)};
    const PixelRect a{static_cast<int>(p.dest.x), static_cast<int>(height() - p.dest.y - p.dest.h),
                      static_cast<int>(p.dest.w), static_cast<int>(p.dest.h)};
    if (s.w <= 0 || s.h <= 0 || a.w <= 0 || a.h <= 0) continue;  // SDL draws nothing of it
    // A piece cut by the clip is scaled anew by SDL, from another part of the source.
    if (Clipped(a)) return oneByOne();
    src[n] = s;
    at[n++] = a;
    x0 = std::min(x0, a.x), y0 = std::min(y0, a.y);
    x1 = std::max(x1, a.x + a.w), y1 = std::max(y1, a.y + a.h);
  }
  if (n == 0) return;
  // Where pieces overlap, a see-through tint would blend twice over the canvas but once from
  // the picture.
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (at[i].x < at[j].x + at[j].w && at[j].x < at[i].x + at[i].w &&
          at[i].y < at[j].y + at[j].h && at[j].y < at[i].y + at[i].h)
        return oneByOne();
  if (x1 - x0 > kLargestKept || y1 - y0 > kLargestKept) return oneByOne();

  std::array<KeptPieces::Place, KeptPieces::kMaxPieces> places{};
  for (int i = 0; i < n; ++i)
    places[i] = {src[i].x,     src[i].y,     src[i].w, src[i].h,
                 at[i].x - x0, at[i].y - y0, at[i].w,  at[i].h};
  auto* r = static_cast<SDL_Renderer*>(window_.nativeRenderer());
  auto* tex = static_cast<SDL_Texture*>(texture->native());
  const bool same = kept.of == texture && kept.count == n && kept.places == places;
  if (!same) {
    kept.of = texture;
    kept.count = n;
    kept.places = places;
    kept.picture.reset();
    bool keepable = true;
    for (int i = 0; i < n && keepable; ++i)
      keepable = texture->SolidOrClear(src[i].x, src[i].y, src[i].w, src[i].h);
    if (keepable) kept.picture = Texture::MakeTarget(window_, x1 - x0, y1 - y0);
    if (kept.picture) {
      // Solid pixels over clear ones, each piece on its own pixels: the picture holds each
      // pixel as SDL's scaled copy of its piece leaves it.
      SDL_Texture* was = SDL_GetRenderTarget(r);
      SDL_SetRenderTarget(r, static_cast<SDL_Texture*>(kept.picture->native()));
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
      for (int i = 0; i < n; ++i) {
        const KeptPieces::Place& p = places[i];
        const SDL_Rect s{p.sx, p.sy, p.sw, p.sh};
        const SDL_FRect d{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.w),
                          static_cast<float>(p.h)};
        SDL_RenderCopyF(r, tex, &s, &d);
      }
      Restore(was);
    }
  }
  if (!kept.picture) {
    // Not to be kept as they are: tried again only once they change.
    for (const Piece& p : pieces)
      DrawTexture(*texture, p.source, p.dest, tint);
    return;
  }
  auto* picture = static_cast<SDL_Texture*>(kept.picture->native());
  SDL_SetTextureColorMod(picture, Channel(tint.r), Channel(tint.g), Channel(tint.b));
  SDL_SetTextureAlphaMod(picture, Channel(tint.a));
  const SDL_Rect whole{0, 0, x1 - x0, y1 - y0};
  const SDL_FRect d{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                    static_cast<float>(y1 - y0)};
  SDL_RenderCopyF(r, picture, &whole, &d);
}

float Painter::width() const {
  return static_cast<float>(target_ ? target_->width() : window_.logicalWidth());
}
float Painter::height() const {
  return static_cast<float>(target_ ? target_->height() : window_.logicalHeight());
}

void Painter::FillRect(const Rect& r, Color c) {
  // The rectangle's top edge becomes its y: on a canvas 180 high, y = 10 and h = 20 give 180 - 10
  // - 20 = 150.
  window_.FillRect(r.x, height() - r.y - r.h, r.w, r.h, c);
}

void Painter::DrawSprite(const Sprite& sprite, const Rect& dest, Color tint, bool flipX,
                         float angleDegrees, Vec2 pivot, Color flash, float flashAmount) {
  if (!sprite.texture || dest.w <= 0 || dest.h <= 0) return;
  auto* r = static_cast<SDL_Renderer*>(window_.nativeRenderer());
  const SDL_Rect src{sprite.x, sprite.y, sprite.width, sprite.height};
  const SDL_FRect dst{dest.x, height() - dest.y - dest.h, dest.w, dest.h};
  // SDL turns clockwise about a point relative to the destination's top-left corner.
  const SDL_FPoint center{pivot.x - dest.x, (height() - pivot.y) - dst.y};
  const auto flip = flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
  auto* tex = static_cast<SDL_Texture*>(sprite.texture->native());
  const Texture* kept = angleDegrees == 0 ? Kept(*sprite.texture, {src.x, src.y, src.w, src.h},
                                                 {static_cast<int>(dst.x), static_cast<int>(dst.y),
                                                  static_cast<int>(dst.w), static_cast<int>(dst.h)},
                                                 flip, dst.w, dst.h)
                                          : nullptr;
  if (kept) {
    auto* picture = static_cast<SDL_Texture*>(kept->native());
    SDL_SetTextureColorMod(picture, Channel(tint.r), Channel(tint.g), Channel(tint.b));
    SDL_SetTextureAlphaMod(picture, Channel(tint.a));
    const SDL_Rect whole{0, 0, kept->width(), kept->height()};
    const SDL_FRect at{static_cast<float>(static_cast<int>(dst.x)),
                       static_cast<float>(static_cast<int>(dst.y)),
                       static_cast<float>(kept->width()), static_cast<float>(kept->height())};
    SDL_RenderCopyF(r, picture, &whole, &at);
  } else {
    SDL_SetTextureColorMod(tex, Channel(tint.r), Channel(tint.g), Channel(tint.b));
    SDL_SetTextureAlphaMod(tex, Channel(tint.a));
    SDL_RenderCopyExF(r, tex, &src, &dst, -angleDegrees, &center, flip);
  }
  if (flashAmount > 0 && sprite.texture->silhouette()) {
    auto* white = static_cast<SDL_Texture*>(sprite.texture->silhouette());
    SDL_SetTextureColorMod(white, Channel(flash.r), Channel(flash.g), Channel(flash.b));
    SDL_SetTextureAlphaMod(white, Channel(std::min(1.0f, flashAmount) * flash.a * tint.a));
    SDL_RenderCopyExF(r, white, &src, &dst, -angleDegrees, &center, flip);
  }
}

void Painter::DrawTexture(const Texture& texture, const Rect& source, const Rect& dest, Color tint,
                          bool flipX, bool flipY, bool swapAxes) {
  auto* r = static_cast<SDL_Renderer*>(window_.nativeRenderer());
  auto* tex = static_cast<SDL_Texture*>(texture.native());
  const SDL_Rect src{static_cast<int>(source.x), static_cast<int>(source.y),
                     static_cast<int>(source.w), static_cast<int>(source.h)};
  const SDL_FRect dst{dest.x, height() - dest.y - dest.h, dest.w, dest.h};
  if (!flipX && !flipY && !swapAxes) {
    if (const Texture* kept = Kept(texture, {src.x, src.y, src.w, src.h},
                                   {static_cast<int>(dst.x), static_cast<int>(dst.y),
                                    static_cast<int>(dst.w), static_cast<int>(dst.h)},
                                   SDL_FLIP_NONE, dst.w, dst.h)) {
      tex = static_cast<SDL_Texture*>(kept->native());
      const SDL_Rect whole{0, 0, kept->width(), kept->height()};
      const SDL_FRect at{static_cast<float>(static_cast<int>(dst.x)),
                         static_cast<float>(static_cast<int>(dst.y)),
                         static_cast<float>(kept->width()), static_cast<float>(kept->height())};
      SDL_SetTextureColorMod(tex, Channel(tint.r), Channel(tint.g), Channel(tint.b));
      SDL_SetTextureAlphaMod(tex, Channel(tint.a));
      SDL_RenderCopyF(r, tex, &whole, &at);
      return;
    }
  }
  SDL_SetTextureColorMod(tex, Channel(tint.r), Channel(tint.g), Channel(tint.b));
  SDL_SetTextureAlphaMod(tex, Channel(tint.a));
  if (!flipX && !flipY && !swapAxes) {
    SDL_RenderCopyF(r, tex, &src, &dst);
    return;
  }
  // SDL mirrors first and turns after. A transpose is a quarter turn clockwise after a vertical
  // mirror, and mirrors asked for after the transpose swap axes when moved before the turn.
  int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  double angle = 0;
  if (swapAxes) {
    angle = 90;
    flip =
        ((flipX ? SDL_FLIP_VERTICAL : 0) | (flipY ? SDL_FLIP_HORIZONTAL : 0)) ^ SDL_FLIP_VERTICAL;
  }
  SDL_RenderCopyExF(r, tex, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void Painter::SetClip(std::optional<Rect> clip) {
  auto* r = static_cast<SDL_Renderer*>(window_.nativeRenderer());
  if (!clip) {
    clip_.reset();
    SDL_RenderSetClipRect(r, nullptr);
    return;
  }
  const SDL_Rect c{static_cast<int>(clip->x), static_cast<int>(height() - clip->y - clip->h),
                   static_cast<int>(clip->w), static_cast<int>(clip->h)};
  clip_ = PixelRect{c.x, c.y, c.w, c.h};
  SDL_RenderSetClipRect(r, &c);
}

void Painter::SetTarget(const Texture* target) {
  auto* r = static_cast<SDL_Renderer*>(window_.nativeRenderer());
  if (!target_) canvas_ = SDL_GetRenderTarget(r);
  target_ = target;
  SDL_SetRenderTarget(r, static_cast<SDL_Texture*>(target ? target->native() : canvas_));
}

void Painter::Fill(Color c) {
  auto* r = static_cast<SDL_Renderer*>(window_.nativeRenderer());
  SDL_SetRenderDrawColor(r, Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
  SDL_RenderClear(r);
}

}  // namespace engine
