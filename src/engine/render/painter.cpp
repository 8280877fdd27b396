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
const Texture* Painter::Kept(const Texture& texture, const PixelRect& source, const PixelRect& at,
                             int flip, float fullW, float fullH) {
  if (!keepsParts_ || target_ || at.w <= 0 || at.h <= 0 || source.w <= 0 || source.h <= 0)
    return nullptr;
  if (flip == SDL_FLIP_NONE && at.w == source.w && at.h == source.h) return nullptr;
  if (at.w > kLargestKept || at.h > kLargestKept) return nullptr;
  if (clip_ && (at.x < clip_->x || at.y < clip_->y || at.x + at.w > clip_->x + clip_->w ||
                at.y + at.h > clip_->y + clip_->h))
    return nullptr;
  const Texture::Part part{source.x, source.y, source.w, source.h, at.w, at.h, flip};
  return texture.KeptPart(part, [&]() -> std::shared_ptr<Texture> {
    if (!texture.SolidOrClear(source.x, source.y, source.w, source.h)) return nullptr;
    auto picture = Texture::MakeTarget(window_, at.w, at.h);
    if (!picture) return nullptr;
    auto* r = static_cast<SDL_Renderer*>(window_.nativeRenderer());
    auto* tex = static_cast<SDL_Texture*>(texture.native());
    SDL_Texture* was = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, static_cast<SDL_Texture*>(picture->native()));
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    const SDL_Rect src{source.x, source.y, source.w, source.h};
    // The same sizes as the draw it stands for, fractions and all, so SDL truncates them alike.
    const SDL_FRect dst{0, 0, fullW, fullH};
    const SDL_FPoint center{0, 0};  // no turn: the point is not used
    SDL_RenderCopyExF(r, tex, &src, &dst, 0, &center, static_cast<SDL_RendererFlip>(flip));
    SDL_SetRenderTarget(r, was);
    // Changing the target leaves no clip rectangle.
    if (clip_) {
      const SDL_Rect c{clip_->x, clip_->y, clip_->w, clip_->h};
      SDL_RenderSetClipRect(r, &c);
    }
    return picture;
  });
}

float Painter::width() const {
  return static_cast<float>(target_ ? target_->width() : window_.logicalWidth());
}
float Painter::height() const {
  return static_cast<float>(target_ ? target_->height() : window_.logicalHeight());
}

void Painter::FillRect(const Rect& r, Color c) {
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
