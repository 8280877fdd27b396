#include "engine/render/sprite_pass.h"
#include "engine/core/portable_math.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "engine/render/renderer.h"

namespace engine {
namespace {

// The nearest sorting group at or above the renderer's object, or nullptr.
const SortingGroup* GroupOf(const SpriteRenderer& r) {
  for (const GameObject* go = &r.gameObject(); go != nullptr; go = go->parent())
    if (const SortingGroup* g = go->GetBehaviour<SortingGroup>(); g && g->enabled) return g;
  return nullptr;
}

// Whether a picture over `dest`, turned any way about `at`, can touch the screen: the circle
// through its farthest corner is tested, with a pixel to spare for rounding.
bool MayShow(const Rect& dest, Vec2 at, Vec2 screen) {
  const float dx = std::max(std::abs(dest.x - at.x), std::abs(dest.x + dest.w - at.x));
  const float dy = std::max(std::abs(dest.y - at.y), std::abs(dest.y + dest.h - at.y));
  const float reach = std::sqrt(dx * dx + dy * dy) + 1;
  return at.x + reach >= 0 && at.x - reach <= screen.x && at.y + reach >= 0 &&
         at.y - reach <= screen.y;
}

// Thousands of sprites, each in objects of its own: what the next ones will read is asked for
// ahead, a link further at each step, so their waits for memory overlap. Most of them are hidden
// pieces (marks a figure shows now and then): their renderer's flag and their object's flags
// settle them, and only the rest have their sprites, transforms and parents asked for.
void Ahead(const PoolVector<Behaviour*>& all, std::size_t k) {
  constexpr std::size_t kRenderer = 64, kFlags = 48, kObject = 32, kTop = 16;
  const auto at = [&](std::size_t ahead) {
    return k + ahead < all.size() ? static_cast<const SpriteRenderer*>(all[k + ahead]) : nullptr;
  };
  const auto shown = [](const SpriteRenderer& r) {
    return r.enabled && r.gameObject().activeSelf();
  };
  if (const SpriteRenderer* r = at(kRenderer)) __builtin_prefetch(&r->enabled);
  if (const SpriteRenderer* r = at(kFlags); r && r->enabled) PrefetchFlags(r->gameObject());
  if (const SpriteRenderer* r = at(kObject); r && shown(*r)) {
    const auto* sprite = reinterpret_cast<const char*>(&r->sprite);
    __builtin_prefetch(sprite);
    __builtin_prefetch(sprite + sizeof r->sprite - 1);
    PrefetchPlacement(r->gameObject());
    if (const GameObject* up = r->gameObject().parent()) PrefetchPlacement(*up);
  }
  if (const SpriteRenderer* r = at(kTop); r && shown(*r))
    if (const GameObject* up = r->gameObject().parent())
      if (const GameObject* top = up->parent()) PrefetchPlacement(*top);
}

const GameObject& TopOf(const GameObject& go) {
  const GameObject* top = &go;
  while (top->parent() != nullptr)
    top = top->parent();
  return *top;
}

}  // namespace

std::uint32_t SpritePass::RankOf(const void* group, std::uint32_t index) {
  // At most half full, so a probe ends soon.
  if (ranks_.size() < 2 * (rankCount_ + 1)) {
    std::vector<std::pair<const void*, std::uint32_t>> kept(
        std::max<std::size_t>(64, 2 * ranks_.size()));
    kept.swap(ranks_);
    rankCount_ = 0;
    for (const auto& [key, rank] : kept)
      if (key != nullptr) (void)RankOf(key, rank);
  }
  const std::size_t mask = ranks_.size() - 1;
  // Objects are aligned, so their addresses share their low bits: mixed first, or every group
  // would start at a few slots and probe long runs.
  const std::uint64_t mixed =
      (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(group)) >> 4) *
      0x9E3779B97F4A7C15ull;
  for (std::size_t i = static_cast<std::size_t>(mixed >> 32) & mask;; i = (i + 1) & mask) {
    auto& [key, rank] = ranks_[i];
    if (key == group) return rank;
    if (key == nullptr) {
      key = group;
      rank = index;
      ++rankCount_;
      return index;
    }
  }
}

void SpritePass::Collect(const Scene& scene, const Camera& camera, Vec2 screen) {
  items_.clear();
  culled_.clear();
  std::fill(ranks_.begin(), ranks_.end(), std::pair<const void*, std::uint32_t>{nullptr, 0});
  rankCount_ = 0;
  const PoolVector<Behaviour*>& all = scene.Registered<SpriteRenderer>();
  const float ppu = camera.PixelsPerUnit(screen);
  const Vec3 eye = camera.transform().position();
  std::uint32_t index = 0;
  for (std::size_t k = 0; k < all.size(); ++k) {
    Ahead(all, k);
    const auto* r = static_cast<const SpriteRenderer*>(all[k]);
    // Its own flags first: a hidden piece is settled without the renderer's other lines.
    if (!r->enabled || !r->gameObject().activeSelf() || !r->inActiveTree()) continue;
    if (!r->sprite || !r->sprite->texture) continue;
    // Met in this order, culled or not: a group keeps its rank whichever of its sprites show.
    const std::uint32_t met = index++;
    const Transform& t = r->transform();
    const Vec3 pos = t.position();
    const Sprite& s = *r->sprite;
    const Vec3 scale = t.lossyScale();
    const float w = static_cast<float>(s.width) / s.pixelsPerUnit * std::abs(scale.x) * ppu;
    const float h = static_cast<float>(s.height) / s.pixelsPerUnit * std::abs(scale.y) * ppu;
    // Far out of view however it turns (the reach from the pivot to the farthest corner, with
    // room to spare over the exact test below), it costs only its place and size: where it was
    // met is kept in case its group's rank decides an order.
    const float reach = (std::max(std::abs(s.pivot.x), std::abs(1 - s.pivot.x)) * w +
                         std::max(std::abs(s.pivot.y), std::abs(1 - s.pivot.y)) * h) *
                            1.01f +
                        2;
    const float x = screen.x * 0.5f + (pos.x - eye.x) * ppu;
    const float y = screen.y * 0.5f + (pos.y - eye.y) * ppu;
    if (x + reach < 0 || x - reach > screen.x || y + reach < 0 || y - reach > screen.y) {
      culled_.push_back({r, &TopOf(r->gameObject()), met});
      continue;
    }

    Item it{r, r->sortingOrder, pos.y, met, 0, {}, {}, 0, false, nullptr};
    if (const SortingGroup* g = GroupOf(*r)) {
      it.order = g->sortingOrder;
      it.y = g->transform().position().y;
      it.rank = RankOf(g, met);
      it.inner = r->sortingOrder;
      it.group = g;
    }
    // Mirrored world axes (a negative x scale, or a half turn about y, which is how figures turn
    // round) flip the picture like flipX does; both together cancel out.
    const Vec3 right = t.TransformPoint({1, 0, 0}) - pos;
    const Vec3 up = t.TransformPoint({0, 1, 0}) - pos;
    const bool mirrored = right.x * up.y - right.y * up.x < 0;
    it.flip = r->flipX != mirrored;
    // The turn on screen is where the sprite's up points; a mirror leaves up alone, so a piece
    // turned inside a turned-round figure swings the mirrored way.
    it.angle = Atan2(-up.x, up.y) * 180 / std::numbers::pi_v<float>;
    it.at = camera.WorldToScreen(pos, screen);
    const float pivotX = it.flip ? 1 - s.pivot.x : s.pivot.x;
    it.dest = {it.at.x - pivotX * w, it.at.y - s.pivot.y * h, w, h};
    if (MayShow(it.dest, it.at, screen)) items_.push_back(it);
  }
  Sort();
  if (FixRanks()) Sort();
}

void SpritePass::Sort() {
  // Stable: sprites of one group at one order keep the order they were met in. Sorting the
  // sorted list again with other ranks gives what sorting the first would have.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.y != b.y) return a.y > b.y;
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.inner < b.inner;
  });
}

bool SpritePass::FixRanks() {
  // The rank decides only between pictures of one order at one height. A group there whose first
  // sprite was out of view takes that sprite's place: it lies under the same top object, and is
  // looked for among the few culled there before the rank it has.
  bool changed = false;
  for (std::size_t i = 1; i < items_.size(); ++i) {
    const Item& a = items_[i - 1];
    const Item& b = items_[i];
    if (a.order != b.order || a.y != b.y || a.rank == b.rank) continue;
    for (const SortingGroup* g : {a.group, b.group}) {
      if (g == nullptr) continue;
      const GameObject* top = &TopOf(g->gameObject());
      std::uint32_t rank = RankOf(g, 0);
      for (const Culled& c : culled_) {
        if (c.met >= rank) break;  // met in order: none further is earlier
        if (c.top == top && GroupOf(*c.r) == g) {
          rank = c.met;
          break;
        }
      }
      if (rank == RankOf(g, 0)) continue;
      SetRank(g, rank);
      for (Item& it : items_)
        if (it.group == g) it.rank = rank;
      changed = true;
    }
  }
  return changed;
}

void SpritePass::SetRank(const void* group, std::uint32_t rank) {
  const std::size_t mask = ranks_.size() - 1;
  const std::uint64_t mixed =
      (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(group)) >> 4) *
      0x9E3779B97F4A7C15ull;
  for (std::size_t i = static_cast<std::size_t>(mixed >> 32) & mask;; i = (i + 1) & mask)
    if (ranks_[i].first == group) {
      ranks_[i].second = rank;
      return;
    }
}

void SpritePass::Draw(Painter& painter, int minOrder, int maxOrder) const {
  // Sorted by order first: the band is one run of the list.
  const auto first = std::partition_point(items_.begin(), items_.end(),
                                          [&](const Item& it) { return it.order < minOrder; });
  for (auto it = first; it != items_.end() && it->order <= maxOrder; ++it) {
    const SpriteRenderer& r = *it->r;
    painter.DrawSprite(*r.sprite, it->dest, r.color, it->flip, it->angle, it->at,
                       r.material.GetColor("_BlinkColor"), r.material.GetFloat("_BlinkLimit"));
  }
}

void DrawSprites(const Scene& scene, const Camera& camera, Painter& painter, int minOrder,
                 int maxOrder) {
  SpritePass pass;
  pass.Collect(scene, camera, {painter.width(), painter.height()});
  pass.Draw(painter, minOrder, maxOrder);
}

}  // namespace engine
