#pragma once
// Things that draw in the world. Every renderer knows its box in the world, which layout helpers
// use to measure a figure.

#include <memory>

#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"

namespace engine {

class Renderer : public Behaviour {
 public:
  /// Axis-aligned box in world units.
  [[nodiscard]] virtual Bounds bounds() const = 0;
};

class SpriteRenderer : public BehaviourOf<SpriteRenderer, Renderer> {
 public:
  std::shared_ptr<const Sprite> sprite;
  Color color;
  int sortingOrder = 0;
  bool flipX = false;

  /// The sprite's box through the object's transform; a point at the object when there is no
  /// sprite.
  [[nodiscard]] Bounds bounds() const override;
};

}  // namespace engine
