#pragma once
// The game's window with its renderer (SDL2 underneath). Headless runs make none.
//
// Everything draws onto a canvas of the logical size; each frame the canvas is shown in the
// window, scaled by the largest quarter step that fits and letterboxed. The game's art is four
// canvas pixels per art pixel, so a quarter step keeps every art pixel the same whole number of
// screen pixels: the picture stays crisp at any window size.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace engine {

/// Where the canvas lies in a window: its top-left corner and its scale, in window pixels.
struct Letterbox {
  float x = 0, y = 0, scale = 1;

  /// The largest quarter step (at least a quarter) at which a canvas fits the area; an area
  /// smaller than a quarter canvas takes the exact fit instead.
  [[nodiscard]] static float FitScale(Vec2 canvas, Vec2 area);
  /// The canvas scaled by FitScale and centred in the window.
  [[nodiscard]] static Letterbox Fit(Vec2 canvas, Vec2 window);
  /// The canvas point (pixels, y down) under a window point, or nothing in the bars around it;
  /// `clamp` takes the nearest point of the canvas instead.
  [[nodiscard]] std::optional<Vec2> ToCanvas(Vec2 canvas, Vec2 windowPoint,
                                             bool clamp = false) const;
};

class Window {
 public:
  /// Opens a resizable window at the largest quarter-step size of the canvas that fits the
  /// display's usable area. Throws std::runtime_error with SDL's message when no window can be
  /// made.
  static std::unique_ptr<Window> Open(const std::string& title, int logicalWidth,
                                      int logicalHeight);

 private:
  struct Key {};

 public:
  explicit Window(Key) {}
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  [[nodiscard]] int logicalWidth() const { return width_; }
  [[nodiscard]] int logicalHeight() const { return height_; }
  /// The window's size in its own coordinates (what mouse events use).
  [[nodiscard]] Vec2 size() const;
  /// Where the canvas is shown now, in the renderer's output pixels.
  [[nodiscard]] Letterbox letterbox() const;
  /// The canvas point (pixels, y down) under a point in window coordinates, or nothing when it
  /// lies in a letterbox bar (`clamp`: the nearest point of the canvas then).
  [[nodiscard]] std::optional<Vec2> WindowToCanvas(Vec2 windowPoint, bool clamp = false) const;

  void Clear(Color color);
  void FillRect(float x, float y, float w, float h, Color color);
  /// Shows the canvas in the window; the canvas keeps its picture until the next frame draws.
  void Present();
  /// Writes the canvas as the last frame drew it, at the logical size, as a PNG; false (with an
  /// error log line) on failure.
  bool SaveScreenshot(const std::filesystem::path& path);

  /// The SDL renderer, for the drawing code of the engine (SDL_Renderer*).
  [[nodiscard]] void* nativeRenderer() const { return renderer_; }

 private:
  void OutputSize(int* w, int* h) const;

  void* window_ = nullptr;    // SDL_Window*
  void* renderer_ = nullptr;  // SDL_Renderer*
  void* canvas_ = nullptr;    // SDL_Texture*, the render target of every frame
  int width_ = 0, height_ = 0;
};

}  // namespace engine
