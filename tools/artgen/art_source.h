#pragma once
// The text sources of our pixel art: one shared palette and the .art files that draw sprites and
// animated figures with it. Parsing keeps pictures as palette characters; building turns them
// into sheets (see art_build.h). The format is described in content/art/README.md.

#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace artgen {

/// A mistake in an art source; the message starts with "[file:line]".
class ArtError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct Where {
  std::string file;
  int line = 0;
};

/// "[file:line] what": the form of every source error.
[[nodiscard]] std::string At(const Where& where, const std::string& what);

struct Palette {
  std::map<char, Rgba> colours;
  std::vector<char> order;  // declaration order, for the README's swatch and the preview

  [[nodiscard]] bool Has(char c) const { return colours.count(c) != 0; }
  [[nodiscard]] bool Transparent(char c) const { return colours.at(c).a == 0; }
  [[nodiscard]] char Clear() const;  // the first fully transparent colour
};

/// A picture as palette characters, row by row from the top.
struct Grid {
  int width = 0, height = 0;
  std::string cells;

  [[nodiscard]] char At(int x, int y) const { return cells[static_cast<size_t>(y * width + x)]; }
  void Set(int x, int y, char c) { cells[static_cast<size_t>(y * width + x)] = c; }
};

/// One step that turns a picture into another.
struct Op {
  enum class Kind { Recolour, FlipX, FlipY, MirrorX, MirrorY, Shift, Pad, Over };
  Kind kind = Kind::FlipX;
  std::string map;                           // Recolour by a named map ("" for inline pairs)
  std::vector<std::pair<char, char>> pairs;  // Recolour with inline pairs
  std::string sprite;                        // Over: the picture laid on top
  int dx = 0, dy = 0;         // Shift, Over: pixels right and down; Pad: the left and top margins
  int right = 0, bottom = 0;  // Pad: the right and bottom margins
};

/// Where the pieces on one anchor of a figure go in a frame: turned `degrees` counter-clockwise
/// about the frame's pixel (px, py) (from the top left; the pivot when not given), then moved
/// dx right and dy up, in pixels.
struct PoseSource {
  std::string anchor;  // hand, bow (a bow in the hand; the hand's pose when absent), head, body
                       // or boots
  double dx = 0, dy = 0, degrees = 0;
  bool about = false;
  double px = 0, py = 0;
};

struct SpriteSource {
  std::string name, sheet;
  Where where;
  bool drawn = false;  // true: `grid` holds the picture; false: derived from `base`
  bool part = false;   // a piece for building other sprites, not packed into a sheet
  Grid grid;
  std::string base;
  std::vector<Op> ops;
  std::array<double, 2> pivot{0.5, 0.5};
  bool pivotGiven = false;        // a derived sprite without one takes its base's pivot
  std::vector<PoseSource> poses;  // a derived sprite takes its base's, then its own on top
};

struct ClipSource {
  std::string name;
  int fps = 8;
  bool loop = false;
  std::vector<std::string> frames;
  Where where;
};

/// An animated figure: clips of frames, each frame a sprite named figure_clip_index.
struct FigureSource {
  std::string name, sheet;
  Where where;
  std::vector<ClipSource> clips;
  std::string base;  // non-empty: a copy of that figure with `ops` applied to every frame
  std::vector<Op> ops;
  size_t spriteIndex = 0;  // a copy's frames go to its sheet where the copy was declared
};

struct SheetSource {
  std::string name;
  int width = 256;
  Where where;
};

/// Everything read from the sources, in declaration order.
struct ArtSource {
  Palette palette;
  std::vector<SheetSource> sheets;
  std::vector<SpriteSource> sprites;
  std::vector<FigureSource> figures;
  std::map<std::string, std::vector<std::pair<char, char>>> maps;
  std::map<std::string, Where> mapWhere;
};

/// Reads palette lines "C #RRGGBB[AA] name". Throws ArtError naming the file and line.
[[nodiscard]] Palette ParsePalette(std::string_view file, std::string_view text);

/// Reads one .art file into `into`, whose palette must already be set. Throws ArtError.
void ParseArt(std::string_view file, std::string_view text, ArtSource& into);

/// Reads `folder`/palette.pal and every `folder`/*.art in name order. Throws ArtError.
[[nodiscard]] ArtSource LoadFolder(const std::string& folder);

}  // namespace artgen
