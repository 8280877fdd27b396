#include "png_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <stdexcept>

namespace artgen {

static_assert(sizeof(Rgba) == 4, "Rgba must be four packed bytes, as SDL's RGBA32 expects");

void SavePng(const std::string& path, int width, int height, const std::vector<Rgba>& pixels) {
  // SDL only reads the pixels through the surface; the cast does not lead to a write.
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba*>(pixels.data()), width, height, 32,
                                         width * 4, SDL_PIXELFORMAT_RGBA32),
      SDL_FreeSurface);
  if (!surface) throw std::runtime_error(path + ": " + SDL_GetError());
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0)
    throw std::runtime_error(path + ": cannot write the PNG: " + IMG_GetError());
}

}  // namespace artgen
