#pragma once
// A tile: what one cell of a tile map shows. Tiles are shared: every cell that shows the same
// tile holds the same object, so a tile read from one map can be set on another.

#include <memory>
#include <string>

namespace engine {

/// Where a tile's picture is: an image and a rectangle in it, in pixels from its top-left corner.
struct TileFrame {
  std::string image;
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const TileFrame&, const TileFrame&) = default;
};

/// How a placed tile is turned. The diagonal flip (swap of x and y) applies first, then the
/// horizontal and vertical flips, which together rotate by 90-degree steps.
struct TileFlip {
  bool horizontal = false, vertical = false, diagonal = false;
  [[nodiscard]] constexpr bool any() const { return horizontal || vertical || diagonal; }
  friend constexpr bool operator==(TileFlip, TileFlip) = default;
};

struct Tile {
  std::string tileset;  // the tileset it comes from; empty for a tile made in code
  int id = 0;           // its id within the tileset
  std::string type;     // the author's class of the tile ("land", "wall"...), may be empty
  TileFrame sprite;
};

using TileRef = std::shared_ptr<const Tile>;

}  // namespace engine
