#include "engine/render/tilemap_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"
#include "engine/tilemap/tilemap.h"

namespace engine {

void DrawTilemaps(const Scene& scene, const Camera& camera, Painter& painter,
                  TextureCache& textures) {
  std::vector<const Tilemap*> maps;
  for (const Behaviour* b : scene.Registered<Tilemap>()) {
    const auto* m = static_cast<const Tilemap*>(b);
    if (m->inActiveTree() && m->enabled && m->usedCellCount() > 0) maps.push_back(m);
  }
  std::stable_sort(maps.begin(), maps.end(), [](const Tilemap* a, const Tilemap* b) {
    return a->sortingOrder < b->sortingOrder;
  });

  const Vec2 screen{painter.width(), painter.height()};
  const Bounds view = camera.ViewBounds(screen);
  for (const Tilemap* map : maps) {
    // Walk the cells in view rather than every tile: maps are far larger than the screen.
    const Vec3Int lo = map->WorldToCell(view.min());
    const Vec3Int hi = map->WorldToCell(view.max());
    const int x0 = std::min(lo.x, hi.x) - 1, x1 = std::max(lo.x, hi.x) + 1;
    const int y0 = std::min(lo.y, hi.y) - 1, y1 = std::max(lo.y, hi.y) + 1;
    for (int y = y1; y >= y0; --y) {
      for (int x = x0; x <= x1; ++x) {
        const Vec3Int cell{x, y, 0};
        const TileRef tile = map->GetTile(cell);
        if (!tile || tile->sprite.image.empty()) continue;
        const Vec2 a = camera.WorldToScreen(map->CellToWorld(cell), screen);
        const Vec2 b = camera.WorldToScreen(map->CellToWorld({x + 1, y + 1, 0}), screen);
        // Edges on whole pixels, each shared with the neighbour: rounded sizes alone would leave
        // a pixel's gap between some rows and columns.
        const float left = std::round(std::min(a.x, b.x));
        const float right = std::round(std::max(a.x, b.x));
        const float bottom = std::round(std::min(a.y, b.y));
        const float top = std::round(std::max(a.y, b.y));
        const Rect dest{left, bottom, right - left, top - bottom};
        const TileFrame& f = tile->sprite;
        const TileFlip flip = map->GetTileFlip(cell);
        painter.DrawTexture(*textures.Get(f.image),
                            {static_cast<float>(f.x), static_cast<float>(f.y),
                             static_cast<float>(f.width), static_cast<float>(f.height)},
                            dest, map->color, flip.horizontal, flip.vertical, flip.diagonal);
      }
    }
  }
}

}  // namespace engine
