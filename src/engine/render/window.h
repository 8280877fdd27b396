#pragma once
// The game's window with its renderer (SDL2 underneath). Headless runs make none.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

class Window {
 public:
  /// Opens a resizable window whose drawing surface keeps `logicalWidth` x `logicalHeight`
  /// (letterboxed when the window has another shape). Throws std::runtime_error with SDL's
  /// message when no window can be made.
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

  void Clear(Color color);
  void FillRect(float x, float y, float w, float h, Color color);
  void Present();
  /// Writes what the last frame drew as a PNG; false (with an error log line) on failure.
  bool SaveScreenshot(const std::filesystem::path& path);

  /// The SDL renderer, for the drawing code of the engine (SDL_Renderer*).
  [[nodiscard]] void* nativeRenderer() const { return renderer_; }

 private:
  void* window_ = nullptr;    // SDL_Window*
  void* renderer_ = nullptr;  // SDL_Renderer*
  int width_ = 0, height_ = 0;
};

}  // namespace engine
