#pragma once
// Turns parsed art sources into what the game loads: sprite sheets (RGBA pixels and their index
// JSON) and one animator controller per figure. Everything is deterministic: the same sources
// give the same bytes.

#include <array>
#include <string>
#include <vector>

#include "art_source.h"

namespace artgen {

/// An anchor's place in a frame: its origin in pixels from the pivot (y up) and its turn in
/// degrees counter-clockwise.
struct Pose {
  std::string anchor;
  double x = 0, y = 0, degrees = 0;
};

struct PackedSprite {
  std::string name;
  Grid grid;
  std::array<double, 2> pivot{0.5, 0.5};  // fractions of the rectangle from its bottom left
  std::vector<Pose> poses;
  int x = 0, y = 0;  // top-left corner in the sheet, pixels
};

struct Sheet {
  std::string name;
  int width = 0, height = 0;
  std::vector<PackedSprite> sprites;  // in packing order
  std::vector<Rgba> pixels;           // width * height, row by row from the top
};

struct Clip {
  std::string name;   // figure_clip, e.g. "slime_walk"
  std::string state;  // "Idle", "Walk", "Attack" or "Die"
  int fps = 8;
  bool loop = false;
  std::vector<std::string> frames;

  [[nodiscard]] double Length() const { return static_cast<double>(frames.size()) / fps; }
};

struct Figure {
  std::string name, sheet;
  std::vector<Clip> clips;
};

struct Built {
  Palette palette;
  std::vector<Sheet> sheets;    // by name
  std::vector<Figure> figures;  // in declaration order

  /// The packed sprite of that name, or nullptr.
  [[nodiscard]] const PackedSprite* Find(const std::string& name) const;
};

/// Resolves derived sprites and copied figures, checks figures and packs the sheets.
/// Throws ArtError naming the source line at fault.
[[nodiscard]] Built Build(const ArtSource& art);

/// The sheet's index: {"image", "pixelsPerUnit", "sprites": {name: {x, y, w, h, pivot}}}.
[[nodiscard]] std::string SheetJson(const Sheet& sheet);

/// The figure's animator controller: parameters, clips (the death clip raising "Die" at its
/// end), and one layer whose states are the figure's clips.
[[nodiscard]] std::string ControllerJson(const Figure& figure);

}  // namespace artgen
