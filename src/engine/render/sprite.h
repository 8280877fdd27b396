#pragma once
// A sprite: a rectangle of a texture with a pivot, measured in world units through its
// pixels-per-unit (16: one tile of art is one world unit).

#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

class Texture;

struct Sprite {
  std::string name;
  std::shared_ptr<const Texture> texture;   // nullptr where nothing is drawn (headless, tests)
  int x = 0, y = 0, width = 0, height = 0;  // rectangle in the texture, pixels
  Vec2 pivot{0.5f, 0.5f};                   // 0..1 of the rectangle, from the bottom left
  float pixelsPerUnit = 16;

  /// Box in the sprite's own space (world units, pivot at the origin).
  [[nodiscard]] Bounds bounds() const {
    const float w = static_cast<float>(width) / pixelsPerUnit;
    const float h = static_cast<float>(height) / pixelsPerUnit;
    return {{w * (0.5f - pivot.x), h * (0.5f - pivot.y), 0}, {w * 0.5f, h * 0.5f, 0}};
  }
};

}  // namespace engine
