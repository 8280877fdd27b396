#pragma once
// Text labels. Glyphs come from a TrueType font that fontconfig finds ("DejaVu Sans", from the
// package fonts-dejavu-core); a label's picture is made once per text, pixel size and colour and
// dropped after a frame in which nothing drew it.

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/painter.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"

namespace engine {
class Window;
}

namespace engine::ui {

enum class TextAnchor {
  kUpperLeft,
  kUpperCenter,
  kUpperRight,
  kMiddleLeft,
  kMiddleCenter,
  kMiddleRight,
  kLowerLeft,
  kLowerCenter,
  kLowerRight,
};

class Text final : public BehaviourOf<Text, Graphic> {
 public:
  std::string text;
  /// Height of the font in canvas units.
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::kUpperLeft;
  /// Breaks lines at the rectangle's width; line breaks in the text always break.
  bool wrap = false;

  void Draw(const DrawContext& context) const override;
};

/// No font could be found or opened; the message says what was searched.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The font file of a family, asked of fontconfig. A match of another family does not count:
/// throws FontError naming the family and the package that brings it.
[[nodiscard]] std::filesystem::path FindFont(std::string_view family);

/// A font given by its file rather than by its family.
struct FontFile {
  std::filesystem::path path;
};

/// Makes and keeps the pictures of texts for one window. Destroy it before the window.
class TextRenderer {
 public:
  /// Opens the family's font (FindFont); throws FontError when there is none.
  explicit TextRenderer(Window& window, std::string_view family = "DejaVu Sans");
  /// Uses this font file; throws FontError naming the file when it cannot be opened.
  TextRenderer(Window& window, FontFile font);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  [[nodiscard]] const std::filesystem::path& fontFile() const;

  /// Draws `text` at `pixelSize` inside `rect` (screen pixels, y up), placed by `alignment`;
  /// `wrap` breaks lines at the rectangle's width. Text may spill over the rectangle.
  void Draw(Painter& painter, const Rect& rect, std::string_view text, int pixelSize, Color color,
            TextAnchor alignment, bool wrap = false);
  /// Size in pixels that `text` takes (no wrapping).
  [[nodiscard]] Vec2 Measure(std::string_view text, int pixelSize);

  /// Drops the pictures that nothing drew since the last call; the UI drawing calls it once per
  /// frame.
  void ReleaseUnused();
  [[nodiscard]] int cachedCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// An immediate-mode label: draws the text now, nothing kept in the scene (frame-time readout).
inline void Label(Painter& painter, TextRenderer& text, const Rect& rect, std::string_view content,
                  int pixelSize, Color color, TextAnchor alignment = TextAnchor::kUpperLeft) {
  text.Draw(painter, rect, content, pixelSize, color, alignment);
}

}  // namespace engine::ui
