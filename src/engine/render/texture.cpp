#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/content_error.h"
#include "engine/render/window.h"

namespace engine {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The same alpha, every colour white: drawn with a colour modulation it becomes a flash of that
// colour over the sprite's exact shape.
Surface WhiteSilhouette(SDL_Surface* rgba) {
  Surface copy(SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_RGBA32, 0));
  if (!copy) return copy;
  SDL_LockSurface(copy.get());
  for (int y = 0; y < copy->h; ++y) {
    auto* row = static_cast<Uint8*>(copy->pixels) + y * copy->pitch;
    for (int x = 0; x < copy->w; ++x)
      row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
  }
  SDL_UnlockSurface(copy.get());
  return copy;
}

}  // namespace

Texture::Texture(Key, void* native, void* silhouette, int width, int height)
    : native_(native), silhouette_(silhouette), width_(width), height_(height) {}

Texture::~Texture() {
  if (native_) SDL_DestroyTexture(static_cast<SDL_Texture*>(native_));
  if (silhouette_) SDL_DestroyTexture(static_cast<SDL_Texture*>(silhouette_));
}

std::shared_ptr<Texture> Texture::Load(Window& window, const std::filesystem::path& path) {
  Surface loaded(IMG_Load(path.c_str()));
  if (!loaded)
    throw ContentError(path.string(), "", std::string("cannot load image: ") + IMG_GetError());
  Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) throw ContentError(path.string(), "", SDL_GetError());
  auto* renderer = static_cast<SDL_Renderer*>(window.nativeRenderer());
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, rgba.get());
  if (!tex)
    throw ContentError(path.string(), "", std::string("cannot make a texture: ") + SDL_GetError());
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_Texture* white = nullptr;
  if (Surface sil = WhiteSilhouette(rgba.get())) {
    white = SDL_CreateTextureFromSurface(renderer, sil.get());
    if (white) SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
  }
  return std::make_shared<Texture>(Key{}, tex, white, rgba->w, rgba->h);
}

std::shared_ptr<Texture> Texture::Adopt(void* sdlTexture, int width, int height) {
  return std::make_shared<Texture>(Key{}, sdlTexture, nullptr, width, height);
}

}  // namespace engine
