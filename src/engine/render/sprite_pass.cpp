#include "engine/render/sprite_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"

namespace engine {

void DrawSprites(const Scene& scene, const Camera& camera, Painter& painter) {
  struct Item {
    const SpriteRenderer* r;
    Vec3 pos;
  };
  std::vector<Item> items;
  for (const SpriteRenderer* r : scene.FindObjectsOfType<SpriteRenderer>())
    if (r->enabled && r->sprite && r->sprite->texture)
      items.push_back({r, r->transform().position()});
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.r->sortingOrder != b.r->sortingOrder) return a.r->sortingOrder < b.r->sortingOrder;
    return a.pos.y > b.pos.y;
  });

  const Vec2 screen{painter.width(), painter.height()};
  const float ppu = camera.PixelsPerUnit(screen);
  for (const Item& it : items) {
    const SpriteRenderer& r = *it.r;
    const Sprite& s = *r.sprite;
    const Vec3 scale = r.transform().lossyScale();
    const float w = static_cast<float>(s.width) / s.pixelsPerUnit * std::abs(scale.x) * ppu;
    const float h = static_cast<float>(s.height) / s.pixelsPerUnit * std::abs(scale.y) * ppu;
    // Mirrored world axes (a negative x scale, or a half turn about y, which is how figures turn
    // round) flip the picture like flipX does; both together cancel out.
    const Vec3 right = r.transform().TransformPoint({1, 0, 0}) - it.pos;
    const Vec3 up = r.transform().TransformPoint({0, 1, 0}) - it.pos;
    const bool mirrored = right.x * up.y - right.y * up.x < 0;
    const bool flip = r.flipX != mirrored;
    const Vec2 at = camera.WorldToScreen(it.pos, screen);
    const float pivotX = flip ? 1 - s.pivot.x : s.pivot.x;
    const Rect dest{at.x - pivotX * w, at.y - s.pivot.y * h, w, h};
    painter.DrawSprite(s, dest, r.color, flip, r.transform().eulerAngles().z, at,
                       r.material.GetColor("_BlinkColor"), r.material.GetFloat("_BlinkLimit"));
  }
}

}  // namespace engine
