#include "engine/render/window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/storage.h"

namespace engine {
namespace {

SDL_Renderer* R(void* r) {
  return static_cast<SDL_Renderer*>(r);
}

Uint8 Channel(float v) {
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// An SDL stream into a byte vector: the PNG is made in memory and then written the one safe way,
// so a screenshot is never seen half written.
struct MemoryFile {
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
};

MemoryFile& Of(SDL_RWops* rw) {
  return *static_cast<MemoryFile*>(rw->hidden.unknown.data1);
}

SDL_RWops* OpenMemoryFile(MemoryFile& file) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &file;
  rw->size = [](SDL_RWops* c) { return static_cast<Sint64>(Of(c).bytes.size()); };
  rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    MemoryFile& f = Of(c);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? static_cast<Sint64>(f.at)
                                                : static_cast<Sint64>(f.bytes.size());
    if (base + offset < 0) return SDL_SetError("seek before the start of the picture");
    f.at = static_cast<std::size_t>(base + offset);
    return base + offset;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* data, size_t size, size_t count) -> size_t {
    MemoryFile& f = Of(c);
    const std::size_t n = size * count;
    if (f.bytes.size() < f.at + n) f.bytes.resize(f.at + n);
    if (n > 0) std::memcpy(f.bytes.data() + f.at, data, n);
    f.at += n;
    return count;
  };
  rw->close = [](SDL_RWops* c) {
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}

}  // namespace

float Letterbox::FitScale(Vec2 canvas, Vec2 area) {
  const float exact = std::min(area.x / canvas.x, area.y / canvas.y);
  if (exact < 0.25f) return std::max(exact, 0.01f);
  return std::floor(exact * 4) / 4;
}

Letterbox Letterbox::Fit(Vec2 canvas, Vec2 window) {
  const float s = FitScale(canvas, window);
  return {std::floor((window.x - canvas.x * s) / 2), std::floor((window.y - canvas.y * s) / 2), s};
}

std::optional<Vec2> Letterbox::ToCanvas(Vec2 canvas, Vec2 p, bool clamp) const {
  const Vec2 c{(p.x - x) / scale, (p.y - y) / scale};
  if (clamp) return Vec2{std::clamp(c.x, 0.0f, canvas.x - 1), std::clamp(c.y, 0.0f, canvas.y - 1)};
  if (c.x < 0 || c.y < 0 || c.x >= canvas.x || c.y >= canvas.y) return std::nullopt;
  return c;
}

std::unique_ptr<Window> Window::Open(const std::string& title, int logicalWidth,
                                     int logicalHeight) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("cannot start video: ") + SDL_GetError());
  // Made right after the subsystem starts, so a failure below still shuts it down.
  auto w = std::make_unique<Window>(Key{});
  w->width_ = logicalWidth;
  w->height_ = logicalHeight;
  const Vec2 canvas{static_cast<float>(logicalWidth), static_cast<float>(logicalHeight)};
  // The largest size that fits where windows may go; placed there from the start, since some
  // desktops ignore a move after the window is made.
  SDL_Rect usable{0, 0, logicalWidth, logicalHeight};
  const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
  auto fit = [&](int spareW, int spareH) {
    const float s = Letterbox::FitScale(
        canvas, {static_cast<float>(usable.w - spareW), static_cast<float>(usable.h - spareH)});
    return SDL_Point{static_cast<int>(std::lround(canvas.x * s)),
                     static_cast<int>(std::lround(canvas.y * s))};
  };
  SDL_Point size = known ? fit(0, 0) : SDL_Point{logicalWidth, logicalHeight};
  const int x = known ? usable.x + (usable.w - size.x) / 2 : SDL_WINDOWPOS_CENTERED;
  const int y = known ? usable.y + (usable.h - size.y) / 2 : SDL_WINDOWPOS_CENTERED;
#ifdef __EMSCRIPTEN__
  // The page sizes the canvas to the screen; every device pixel of it is drawn.
  constexpr Uint32 kFlags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#else
  constexpr Uint32 kFlags = SDL_WINDOW_RESIZABLE;
#endif
  SDL_Window* sw = SDL_CreateWindow(title.c_str(), x, y, size.x, size.y, kFlags);
  if (!sw) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  w->window_ = sw;
  // The frame the desktop draws round the window takes room too: a step smaller when needed.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (known && SDL_GetWindowBordersSize(sw, &top, &left, &bottom, &right) == 0) {
    const SDL_Point framed = fit(left + right, top + bottom);
    if (framed.x < size.x) {
      size = framed;
      SDL_SetWindowSize(sw, size.x, size.y);
      SDL_SetWindowPosition(sw, usable.x + left + (usable.w - left - right - size.x) / 2,
                            usable.y + top + (usable.h - top - bottom - size.y) / 2);
    }
  }
  log::Info("window {}x{} for a usable area of {}x{}", size.x, size.y, usable.w, usable.h);
  SDL_Renderer* r =
      SDL_CreateRenderer(sw, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!r) r = SDL_CreateRenderer(sw, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!r) throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
  w->renderer_ = r;
  SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                                          logicalWidth, logicalHeight);
  if (!target) throw std::runtime_error(std::string("cannot make the canvas: ") + SDL_GetError());
  w->canvas_ = target;
  // Pixel art: nearest-neighbour scaling everywhere, the canvas's own included.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetTextureScaleMode(target, SDL_ScaleModeNearest);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  return w;
}

Window::~Window() {
  if (canvas_) SDL_DestroyTexture(static_cast<SDL_Texture*>(canvas_));
  if (renderer_) SDL_DestroyRenderer(R(renderer_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::OutputSize(int* w, int* h) const {
  // The renderer's output is the canvas while that is the target; the window's is wanted.
  SDL_Renderer* r = R(renderer_);
  SDL_Texture* target = SDL_GetRenderTarget(r);
  if (target) SDL_SetRenderTarget(r, nullptr);
  SDL_GetRendererOutputSize(r, w, h);
  if (target) SDL_SetRenderTarget(r, target);
}

Vec2 Window::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Letterbox Window::letterbox() const {
  int w = 0, h = 0;
  OutputSize(&w, &h);
  return Letterbox::Fit({static_cast<float>(width_), static_cast<float>(height_)},
                        {static_cast<float>(w), static_cast<float>(h)});
}

std::optional<Vec2> Window::WindowToCanvas(Vec2 p, bool clamp) const {
  // Events come in window coordinates; a high-density screen has more pixels than that.
  int outW = 0, outH = 0;
  OutputSize(&outW, &outH);
  const Vec2 points = size();
  if (points.x > 0 && points.y > 0)
    p = {p.x * static_cast<float>(outW) / points.x, p.y * static_cast<float>(outH) / points.y};
  return letterbox().ToCanvas({static_cast<float>(width_), static_cast<float>(height_)}, p, clamp);
}

void Window::Clear(Color c) {
  // A frame starts with a clear: it draws onto the canvas. Between frames the window is the
  // target, so SDL hands events over in plain window coordinates.
  SDL_SetRenderTarget(R(renderer_), static_cast<SDL_Texture*>(canvas_));
  SDL_SetRenderDrawColor(R(renderer_), Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
  SDL_RenderClear(R(renderer_));
}

void Window::FillRect(float x, float y, float w, float h, Color c) {
  SDL_SetRenderDrawColor(R(renderer_), Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a));
  const SDL_FRect rect{x, y, w, h};
  SDL_RenderFillRectF(R(renderer_), &rect);
}

void Window::Present() {
  SDL_Renderer* r = R(renderer_);
  SDL_SetRenderTarget(r, nullptr);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  const Letterbox box = letterbox();
  const SDL_Rect dst{static_cast<int>(box.x), static_cast<int>(box.y),
                     static_cast<int>(std::lround(static_cast<float>(width_) * box.scale)),
                     static_cast<int>(std::lround(static_cast<float>(height_) * box.scale))};
  SDL_RenderCopy(r, static_cast<SDL_Texture*>(canvas_), nullptr, &dst);
  SDL_RenderPresent(r);
}

bool Window::SaveScreenshot(const std::filesystem::path& path) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log::Error("screenshot: {}", SDL_GetError());
    return false;
  }
  // Read from the canvas, which keeps its picture: a screenshot has the canvas's size whatever
  // the window's.
  SDL_Renderer* r = R(renderer_);
  SDL_Texture* was = SDL_GetRenderTarget(r);
  SDL_SetRenderTarget(r, static_cast<SDL_Texture*>(canvas_));
  bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                 surface->pitch) == 0;
  SDL_SetRenderTarget(r, was);
  MemoryFile png;
  if (ok) {
    SDL_RWops* out = OpenMemoryFile(png);
    ok = out != nullptr && IMG_SavePNG_RW(surface, out, 1) == 0;
  }
  SDL_FreeSurface(surface);
  if (!ok) {
    log::Error("screenshot {}: {}", path.string(), SDL_GetError());
    return false;
  }
  try {
    Storage::WriteAtomic(path, png.bytes);
  } catch (const std::system_error& e) {
    log::Error("screenshot not written: {}", e.what());
    return false;
  }
  return true;
}

}  // namespace engine
