#pragma once
// Draws the scene's sprites through a camera.

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/painter.h"
#include "engine/scene/scene.h"

namespace engine {

class SortingGroup;
class SpriteRenderer;

/// The sprites a camera sees in one frame, gathered once and drawn in bands, so that UI can be
/// drawn between bands. Every active, enabled sprite renderer of the scene: lower sorting orders
/// first, and within one order the higher y first, so that what stands lower on the screen is
/// drawn in front. A sprite that cannot reach the screen is left out. The pass keeps its room
/// from frame to frame.
class SpritePass {
 public:
  /// Gathers and sorts the sprites for a screen of `screen` pixels.
  void Collect(const Scene& scene, const Camera& camera, Vec2 screen);
  /// Draws those whose order (of their group, or their own outside any) lies in the band.
  void Draw(Painter& painter, int minOrder = std::numeric_limits<int>::min(),
            int maxOrder = std::numeric_limits<int>::max()) const;
  /// How many sprites the last Collect kept.
  [[nodiscard]] std::size_t size() const { return items_.size(); }

 private:
  struct Item {
    const SpriteRenderer* r;
    int order;           // the group's order, or the sprite's own outside a group
    float y;             // the group's y, or the sprite's own
    std::uint32_t rank;  // where its group (or the sprite) was first met: keeps groups apart
    int inner;           // the sprite's order inside its group
    Rect dest;
    Vec2 at;  // the pivot on the screen, which the picture turns about
    float angle;
    bool flip;
    const SortingGroup* group;
  };
  // A sprite far out of view, where it was met and the top object above it.
  struct Culled {
    const SpriteRenderer* r;
    const GameObject* top;
    std::uint32_t met;
  };
  [[nodiscard]] std::uint32_t RankOf(const void* group, std::uint32_t index);
  void SetRank(const void* group, std::uint32_t rank);
  void Sort();
  // Gives the groups whose rank decides an order the rank of their first sprite, in view or not;
  // true when one changed.
  bool FixRanks();

  std::vector<Item> items_;
  std::vector<Culled> culled_;
  // Open addressing from a sorting group to where it was first met, cleared every frame.
  std::vector<std::pair<const void*, std::uint32_t>> ranks_;
  std::size_t rankCount_ = 0;
};

/// Collects and draws the band in one go, for a single band.
void DrawSprites(const Scene& scene, const Camera& camera, Painter& painter,
                 int minOrder = std::numeric_limits<int>::min(),
                 int maxOrder = std::numeric_limits<int>::max());

}  // namespace engine
