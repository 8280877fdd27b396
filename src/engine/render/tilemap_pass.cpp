#include "engine/render/tilemap_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"

namespace engine {
namespace {

// Blocks out of view this many frames give their pictures back.
constexpr long kKeepFrames = 60;
// Larger pictures than this are not made: a map seen that close draws tile by tile.
constexpr int kLargestPicture = 4096;

void MapsInOrder(const Scene& scene, std::vector<const Tilemap*>& maps) {
  maps.clear();
  for (const Behaviour* b : scene.Registered<Tilemap>()) {
    const auto* m = static_cast<const Tilemap*>(b);
    if (m->inActiveTree() && m->enabled && m->usedCellCount() > 0) maps.push_back(m);
  }
  std::stable_sort(maps.begin(), maps.end(), [](const Tilemap* a, const Tilemap* b) {
    return a->sortingOrder < b->sortingOrder;
  });
}

// The cells that the view covers, with one to spare on every side.
struct CellRange {
  int x0, x1, y0, y1;
};
CellRange CellsInView(const Tilemap& map, const Camera& camera, Vec2 screen) {
  const Bounds view = camera.ViewBounds(screen);
  const Vec3Int lo = map.WorldToCell(view.min());
  const Vec3Int hi = map.WorldToCell(view.max());
  return {std::min(lo.x, hi.x) - 1, std::max(lo.x, hi.x) + 1, std::min(lo.y, hi.y) - 1,
          std::max(lo.y, hi.y) + 1};
}

// A cell's screen rectangle from its corners (`a` at the cell's origin, `b` across).
Rect CellRect(Vec2 a, Vec2 b) {
  // Edges on whole pixels, each shared with the neighbour: rounded sizes alone would leave
  // a pixel's gap between some rows and columns.
  const float left = std::round(std::min(a.x, b.x));
  const float right = std::round(std::max(a.x, b.x));
  const float bottom = std::round(std::min(a.y, b.y));
  const float top = std::round(std::max(a.y, b.y));
  return {left, bottom, right - left, top - bottom};
}

void DrawTile(const Tilemap& map, const Tile& tile, TileFlip flip, const Rect& dest,
              Painter& painter, TextureCache& textures) {
  const TileFrame& f = tile.sprite;
  painter.DrawTexture(*textures.Get(f.image),
                      {static_cast<float>(f.x), static_cast<float>(f.y),
                       static_cast<float>(f.width), static_cast<float>(f.height)},
                      dest, map.color, flip.horizontal, flip.vertical, flip.diagonal);
}

void DrawCell(const Tilemap& map, Vec3Int cell, const Rect& dest, Painter& painter,
              TextureCache& textures) {
  const TileRef tile = map.GetTile(cell);
  if (!tile || tile->sprite.image.empty()) return;
  DrawTile(map, *tile, map.GetTileFlip(cell), dest, painter, textures);
}

int FloorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

bool Whole(float v) {
  return std::abs(v - std::round(v)) < 1e-3f && std::round(v) >= 1;
}

std::uint32_t Tint(Color c) {
  auto ch = [](float v) {
    return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  return (ch(c.r) << 24) | (ch(c.g) << 16) | (ch(c.b) << 8) | ch(c.a);
}

}  // namespace

void DrawTilemaps(const Scene& scene, const Camera& camera, Painter& painter,
                  TextureCache& textures) {
  std::vector<const Tilemap*> maps;
  MapsInOrder(scene, maps);
  const Vec2 screen{painter.width(), painter.height()};
  for (const Tilemap* map : maps) {
    // Walk the cells in view rather than every tile: maps are far larger than the screen.
    const CellRange r = CellsInView(*map, camera, screen);
    for (int y = r.y1; y >= r.y0; --y) {
      for (int x = r.x0; x <= r.x1; ++x) {
        const Vec2 a = camera.WorldToScreen(map->CellToWorld({x, y, 0}), screen);
        const Vec2 b = camera.WorldToScreen(map->CellToWorld({x + 1, y + 1, 0}), screen);
        DrawCell(*map, {x, y, 0}, CellRect(a, b), painter, textures);
      }
    }
  }
}

void TilemapPass::Draw(const Scene& scene, const Camera& camera, Painter& painter,
                       TextureCache& textures) {
  ++frame_;
  MapsInOrder(scene, order_);
  for (const Tilemap* map : order_) {
    MapBlocks& kept = maps_[map];
    // Another map where a gone one was: nothing kept of the old one is its.
    if (kept.map.Get() != map) {
      kept = MapBlocks{};
      kept.map = const_cast<Tilemap*>(map);
    }
    DrawMap(*map, kept, camera, painter, textures);
  }
  for (auto it = maps_.begin(); it != maps_.end();) {
    auto& blocks = it->second.blocks;
    std::erase_if(blocks, [&](const auto& b) { return b.second.lastDrawn + kKeepFrames < frame_; });
    it = blocks.empty() || !it->second.map ? maps_.erase(it) : std::next(it);
  }
}

bool TilemapPass::MakeBlock(const Tilemap& map, int cx, int cy, int tileW, int tileH,
                            std::uint32_t tint, Block& block, Painter& painter,
                            TextureCache& textures) {
  block.made = true;
  block.tileW = tileW;
  block.tileH = tileH;
  block.tint = tint;
  block.cached = 0;
  block.apart.clear();
  // Every cell with a tile solid all over: the ground, which hides whatever was below.
  bool solid = true;
  for (int i = 0; i < kBlock * kBlock; ++i) {
    const Vec3Int cell{cx + i % kBlock, cy + i / kBlock, 0};
    block.tiles[i] = map.GetTile(cell);
    block.flips[i] = map.GetTileFlip(cell);
    const Tile* tile = block.tiles[i].get();
    if (!tile || tile->sprite.image.empty()) {
      solid = false;
      continue;
    }
    const TileFrame& f = tile->sprite;
    // Only solid and clear pixels come out of the picture as they would alone; a tile with
    // softer edges is drawn by itself over what lies below.
    const Texture& sheet = *textures.Get(f.image);
    if (sheet.SolidOrClear(f.x, f.y, f.width, f.height))
      block.cached |= std::uint64_t{1} << i;
    else
      block.apart.push_back(static_cast<std::uint8_t>(i));
    solid = solid && sheet.Solid(f.x, f.y, f.width, f.height);
  }
  if (block.cached == 0) {
    block.picture.reset();  // nothing to keep: no room held for it
    return true;
  }
  if (!block.picture || block.picture->width() != tileW * kBlock ||
      block.picture->height() != tileH * kBlock)
    block.picture = Texture::MakeTarget(painter.window(), tileW * kBlock, tileH * kBlock);
  if (!block.picture) return false;
  painter.SetTarget(block.picture.get());
  painter.Fill({0, 0, 0, 0});
  for (int i = 0; i < kBlock * kBlock; ++i) {
    if (!(block.cached & (std::uint64_t{1} << i))) continue;
    const Rect dest{static_cast<float>(i % kBlock * tileW), static_cast<float>(i / kBlock * tileH),
                    static_cast<float>(tileW), static_cast<float>(tileH)};
    DrawTile(map, *block.tiles[i], block.flips[i], dest, painter, textures);
  }
  painter.SetTarget(nullptr);
  block.picture->SetOpaque(solid);
  if (solid) ++solidBlocksMade_;
  return true;
}

void TilemapPass::DrawMap(const Tilemap& map, MapBlocks& kept, const Camera& camera,
                          Painter& painter, TextureCache& textures) {
  const Vec2 screen{painter.width(), painter.height()};
  const CellRange r = CellsInView(map, camera, screen);
  // Every cell corner in view once: a cell and its neighbours share them.
  const int cols = r.x1 - r.x0 + 2, rows = r.y1 - r.y0 + 2;
  corners_.resize(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  for (int y = r.y0; y <= r.y1 + 1; ++y)
    for (int x = r.x0; x <= r.x1 + 1; ++x)
      corners_[static_cast<size_t>((y - r.y0) * cols + (x - r.x0))] =
          camera.WorldToScreen(map.CellToWorld({x, y, 0}), screen);
  auto corner = [&](int x, int y) {
    return corners_[static_cast<size_t>((y - r.y0) * cols + (x - r.x0))];
  };
  auto cellRect = [&](int x, int y) { return CellRect(corner(x, y), corner(x + 1, y + 1)); };
  auto oneByOne = [&](int xa, int xb, int ya, int yb) {
    for (int y = yb; y >= ya; --y)
      for (int x = xa; x <= xb; ++x)
        DrawCell(map, {x, y, 0}, cellRect(x, y), painter, textures);
  };

  // Blocks line up with the tiles only where a tile is a whole number of pixels, upright and
  // unmirrored; see-through tints would blend twice.
  const Vec2 o = corner(r.x0, r.y0), across = corner(r.x0 + 1, r.y0), up = corner(r.x0, r.y0 + 1);
  const bool upright = std::abs(across.y - o.y) < 1e-3f && std::abs(up.x - o.x) < 1e-3f;
  const int tileW = static_cast<int>(std::round(across.x - o.x));
  const int tileH = static_cast<int>(std::round(up.y - o.y));
  const std::uint32_t tint = Tint(map.color);
  if (!upright || !Whole(across.x - o.x) || !Whole(up.y - o.y) || (tint & 0xff) != 0xff ||
      tileW * kBlock > kLargestPicture || tileH * kBlock > kLargestPicture) {
    oneByOne(r.x0, r.x1, r.y0, r.y1);
    return;
  }

  // Tiles set since the last frame: blocks that no longer show what they were made from go.
  if (kept.revision != map.revision()) {
    kept.revision = map.revision();
    std::erase_if(kept.blocks, [&](const auto& entry) {
      const auto [bx, by] = entry.first;
      const Block& b = entry.second;
      for (int i = 0; i < kBlock * kBlock; ++i) {
        const Vec3Int cell{bx * kBlock + i % kBlock, by * kBlock + i / kBlock, 0};
        if (map.GetTile(cell) != b.tiles[i] || map.GetTileFlip(cell) != b.flips[i]) return true;
      }
      return false;
    });
  }

  for (int by = FloorDiv(r.y1, kBlock); by >= FloorDiv(r.y0, kBlock); --by) {
    for (int bx = FloorDiv(r.x0, kBlock); bx <= FloorDiv(r.x1, kBlock); ++bx) {
      const int cx = bx * kBlock, cy = by * kBlock;
      const int xa = std::max(cx, r.x0), xb = std::min(cx + kBlock - 1, r.x1);
      const int ya = std::max(cy, r.y0), yb = std::min(cy + kBlock - 1, r.y1);
      // The block's picture stands for its tiles only where every edge in view falls on the
      // pixel that drawing the tile alone would give it.
      const Vec2 origin = camera.WorldToScreen(map.CellToWorld({cx, cy, 0}), screen);
      const float ox = std::round(origin.x), oy = std::round(origin.y);
      bool lined = true;
      for (int y = ya; y <= yb + 1 && lined; ++y)
        for (int x = xa; x <= xb + 1 && lined; ++x) {
          const Vec2 c = corner(x, y);
          lined = std::round(c.x) == ox + static_cast<float>((x - cx) * tileW) &&
                  std::round(c.y) == oy + static_cast<float>((y - cy) * tileH);
        }
      if (!lined) {
        oneByOne(xa, xb, ya, yb);
        continue;
      }
      Block& block = kept.blocks[{bx, by}];
      if (!block.made || block.tileW != tileW || block.tileH != tileH || block.tint != tint) {
        if (!MakeBlock(map, cx, cy, tileW, tileH, tint, block, painter, textures)) {
          kept.blocks.erase({bx, by});
          oneByOne(xa, xb, ya, yb);
          continue;
        }
        ++blocksMade_;
      }
      block.lastDrawn = frame_;
      if (block.cached != 0) {
        const float w = static_cast<float>(tileW * kBlock), h = static_cast<float>(tileH * kBlock);
        painter.DrawTexture(*block.picture, {0, 0, w, h}, {ox, oy, w, h}, Color::White());
      }
      for (std::uint8_t i : block.apart) {
        const int x = cx + i % kBlock, y = cy + i / kBlock;
        if (x >= xa && x <= xb && y >= ya && y <= yb)
          DrawTile(map, *block.tiles[i], block.flips[i], cellRect(x, y), painter, textures);
      }
    }
  }
}

}  // namespace engine
