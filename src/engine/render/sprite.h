#pragma once
// A sprite: a rectangle of a texture with a pivot, measured in world units through its
// pixels-per-unit (16: one tile of art is one world unit).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture;

/// Where a frame puts the pieces worn on one of its anchors (hand, bow, head, body, boots): the
/// anchor's origin in pixels from the pivot (y up) and its turn, degrees counter-clockwise.
struct SpritePose {
  std::string anchor;
  Vec2 offset;
  float degrees = 0;
};

struct Sprite {
  std::string name;
  std::shared_ptr<const Texture> texture;   // nullptr where nothing is drawn (headless, tests)
  int x = 0, y = 0, width = 0, height = 0;  // rectangle in the texture, pixels
  Vec2 pivot{0.5f, 0.5f};                   // 0..1 of the rectangle, from the bottom left
  float pixelsPerUnit = 16;
  std::vector<SpritePose> poses;  // only frames of figures that wear equipment have them

  /// The pose of that anchor, or nullptr when the frame leaves it at the pivot.
  [[nodiscard]] const SpritePose* Pose(std::string_view anchor) const {
    for (const SpritePose& p : poses)
      if (p.anchor == anchor) return &p;
    return nullptr;
  }

  /// Box in the sprite's own space (world units, pivot at the origin).
  [[nodiscard]] Bounds bounds() const {
    const float w = static_cast<float>(width) / pixelsPerUnit;
    const float h = static_cast<float>(height) / pixelsPerUnit;
    return {{w * (0.5f - pivot.x), h * (0.5f - pivot.y), 0}, {w * 0.5f, h * 0.5f, 0}};
  }
};

}  // namespace engine
