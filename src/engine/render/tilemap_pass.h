#pragma once
// Draws the scene's tile maps through a camera, below the sprites.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/painter.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "engine/tilemap/tilemap.h"

namespace engine {

/// Every active, enabled tile map in ascending sorting order; only the cells the camera sees,
/// one picture per tile.
void DrawTilemaps(const Scene& scene, const Camera& camera, Painter& painter,
                  TextureCache& textures);

/// Draws as DrawTilemaps does, pixel for pixel, from pictures of square blocks of cells kept
/// from frame to frame and made again only when a tile of the block changes. A block is used
/// where a tile covers a whole number of screen pixels; tiles with see-through edges, and maps
/// seen at any other scale, are drawn one by one.
class TilemapPass {
 public:
  /// Cells along a block's side.
  static constexpr int kBlock = 8;

  void Draw(const Scene& scene, const Camera& camera, Painter& painter, TextureCache& textures);
  /// Block pictures made so far, the first and the remade.
  [[nodiscard]] long blocksMade() const { return blocksMade_; }
  /// Those of them solid all over, which are copied over what lies below rather than blended.
  [[nodiscard]] long solidBlocksMade() const { return solidBlocksMade_; }

 private:
  struct Block {
    std::shared_ptr<Texture> picture;
    // What it was made from, cell x + kBlock * y: the tiles are held, so none is taken for
    // another that came where it was.
    std::array<TileRef, kBlock * kBlock> tiles;
    std::array<TileFlip, kBlock * kBlock> flips;
    bool made = false;
    int tileW = 0, tileH = 0;
    std::uint32_t tint = 0;
    std::uint64_t cached = 0;         // the cells in the picture, a bit each
    std::vector<std::uint8_t> apart;  // cells drawn one by one
    long lastDrawn = 0;
  };
  struct MapBlocks {
    Ref<Tilemap> map;
    std::uint64_t revision = 0;
    std::map<std::pair<int, int>, Block> blocks;
  };

  // Fills the block's record from the map and draws its picture; false when no picture can be
  // made.
  bool MakeBlock(const Tilemap& map, int cx, int cy, int tileW, int tileH, std::uint32_t tint,
                 Block& block, Painter& painter, TextureCache& textures);
  void DrawMap(const Tilemap& map, MapBlocks& kept, const Camera& camera, Painter& painter,
               TextureCache& textures);

  std::vector<const Tilemap*> order_;
  std::map<const Tilemap*, MapBlocks> maps_;
  std::vector<Vec2> corners_;
  long frame_ = 0;
  long blocksMade_ = 0;
  long solidBlocksMade_ = 0;
};

}  // namespace engine
