#include "engine/render/painter.h"

#include <SDL.h>

#include <algorithm>

#include "engine/render/texture.h"
#include "engine/render/window.h"

namespace engine {
namespace {

Uint8 Channel(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

Painter::Painter(Window& window) : window_(window) {}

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
  SDL_SetTextureColorMod(tex, Channel(tint.r), Channel(tint.g), Channel(tint.b));
  SDL_SetTextureAlphaMod(tex, Channel(tint.a));
  SDL_RenderCopyExF(r, tex, &src, &dst, -angleDegrees, &center, flip);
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
    SDL_RenderSetClipRect(r, nullptr);
    return;
  }
  const SDL_Rect c{static_cast<int>(clip->x), static_cast<int>(height() - clip->y - clip->h),
                   static_cast<int>(clip->w), static_cast<int>(clip->h)};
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
