#include "engine/render/window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>

#include "engine/core/log.h"

namespace engine {
namespace {

SDL_Renderer* R(void* r) {
  return static_cast<SDL_Renderer*>(r);
}

Uint8 Channel(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int logicalWidth,
                                     int logicalHeight) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("cannot start video: ") + SDL_GetError());
  // Made right after the subsystem starts, so a failure below still shuts it down.
  auto w = std::make_unique<Window>(Key{});
  w->width_ = logicalWidth;
  w->height_ = logicalHeight;
  SDL_Window* sw =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, logicalWidth,
                       logicalHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!sw) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  w->window_ = sw;
  SDL_Renderer* r = SDL_CreateRenderer(sw, -1, SDL_RENDERER_ACCELERATED);
  if (!r) r = SDL_CreateRenderer(sw, -1, SDL_RENDERER_SOFTWARE);
  if (!r) throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
  w->renderer_ = r;
  // Pixel art: nearest-neighbour scaling, and a fixed logical canvas the window letterboxes.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_RenderSetLogicalSize(r, logicalWidth, logicalHeight);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  return w;
}

Window::~Window() {
  if (renderer_) SDL_DestroyRenderer(R(renderer_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::Clear(Color c) {
  SDL_SetRenderDrawColor(R(renderer_), Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
  SDL_RenderClear(R(renderer_));
}

void Window::FillRect(float x, float y, float w, float h, Color c) {
  SDL_SetRenderDrawColor(R(renderer_), Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
  const SDL_FRect rect{x, y, w, h};
  SDL_RenderFillRectF(R(renderer_), &rect);
}

void Window::Present() {
  SDL_RenderPresent(R(renderer_));
}

bool Window::SaveScreenshot(const std::filesystem::path& path) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(R(renderer_), &w, &h) != 0) {
    log::Error("screenshot: {}", SDL_GetError());
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log::Error("screenshot: {}", SDL_GetError());
    return false;
  }
  bool ok = SDL_RenderReadPixels(R(renderer_), nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                 surface->pitch) == 0;
  if (ok) ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) log::Error("screenshot {}: {}", path.string(), SDL_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace engine
