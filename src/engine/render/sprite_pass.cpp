#include "engine/render/sprite_pass.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "engine/render/renderer.h"

namespace engine {
namespace {

// The nearest sorting group at or above the renderer's object, or nullptr.
const SortingGroup* GroupOf(const SpriteRenderer& r) {
  for (const GameObject* go = &r.gameObject(); go != nullptr; go = go->parent())
    if (const SortingGroup* g = go->GetBehaviour<SortingGroup>(); g && g->enabled) return g;
  return nullptr;
}

}  // namespace

void DrawSprites(const Scene& scene, const Camera& camera, Painter& painter, int minOrder,
                 int maxOrder) {
  struct Item {
    const SpriteRenderer* r;
    Vec3 pos;
    int order;        // the group's order, or the sprite's own outside a group
    float y;          // the group's y, or the sprite's own
    const void* key;  // keeps a group's sprites together when two groups stand level
    int inner;        // the sprite's order inside its group
  };
  std::vector<Item> items;
  for (const SpriteRenderer* r : scene.FindObjectsOfType<SpriteRenderer>()) {
    if (!r->enabled || !r->sprite || !r->sprite->texture) continue;
    const Vec3 pos = r->transform().position();
    if (const SortingGroup* g = GroupOf(*r))
      items.push_back({r, pos, g->sortingOrder, g->transform().position().y, g, r->sortingOrder});
    else
      items.push_back({r, pos, r->sortingOrder, pos.y, r, 0});
  }
  std::erase_if(items, [&](const Item& it) { return it.order < minOrder || it.order > maxOrder; });
  // Groups keep the order they were first met in when they stand level.
  std::unordered_map<const void*, size_t> firstSeen;
  for (const Item& it : items)
    firstSeen.emplace(it.key, firstSeen.size());
  auto rank = [&](const void* key) { return firstSeen.at(key); };
  std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.y != b.y) return a.y > b.y;
    if (a.key != b.key) return rank(a.key) < rank(b.key);
    return a.inner < b.inner;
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
    // The turn on screen is where the sprite's up points; a mirror leaves up alone, so a piece
    // turned inside a turned-round figure swings the mirrored way.
    const float angle = std::atan2(-up.x, up.y) * 180 / std::numbers::pi_v<float>;
    const Vec2 at = camera.WorldToScreen(it.pos, screen);
    const float pivotX = flip ? 1 - s.pivot.x : s.pivot.x;
    const Rect dest{at.x - pivotX * w, at.y - s.pivot.y * h, w, h};
    painter.DrawSprite(s, dest, r.color, flip, angle, at, r.material.GetColor("_BlinkColor"),
                       r.material.GetFloat("_BlinkLimit"));
  }
}

}  // namespace engine
