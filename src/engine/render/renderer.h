#pragma once
// Things that draw in the world. Every renderer knows its box in the world, which layout helpers
// use to measure a figure.

#include <map>
#include <memory>
#include <string>

#include "engine/core/block_pool.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"

namespace engine {

class Renderer : public Behaviour {
 public:
  /// Axis-aligned box in world units.
  [[nodiscard]] virtual Bounds bounds() const = 0;
};

/// Named shader values of one renderer. The sprite shader knows "_BlinkColor" (colour mixed in)
/// and "_BlinkLimit" (1 draws the sprite flashed in that colour, 0 draws it normally).
struct MaterialProperties {
  // Pooled nodes: a hit flash sets both on every sprite of a figure that was never hit.
  template <class V>
  using Map = std::map<std::string, V, std::less<>, PoolAllocator<std::pair<const std::string, V>>>;
  Map<Color> colors;
  Map<float> floats;

  void SetColor(std::string_view name, Color c) { colors.insert_or_assign(std::string(name), c); }
  void SetFloat(std::string_view name, float v) { floats.insert_or_assign(std::string(name), v); }
  /// The value, or the fallback when the property was never set.
  [[nodiscard]] Color GetColor(std::string_view name, Color fallback = {0, 0, 0, 0}) const {
    auto it = colors.find(name);
    return it == colors.end() ? fallback : it->second;
  }
  [[nodiscard]] float GetFloat(std::string_view name, float fallback = 0) const {
    auto it = floats.find(name);
    return it == floats.end() ? fallback : it->second;
  }
};

class SpriteRenderer final : public BehaviourOf<SpriteRenderer, Renderer> {
 public:
  /// Listed in the scene: drawing finds the sprites without walking the scene.
  [[nodiscard]] const void* RegistryKey() const override { return &RegistryKeyOf<SpriteRenderer>; }
  std::shared_ptr<const Sprite> sprite;
  Color color;
  /// Draw order among sprites: higher draws later; equal orders draw by y (lower y in front).
  int sortingOrder = 0;
  bool flipX = false;
  MaterialProperties material;

  /// The sprite's box through the object's transform; a point at the object when there is no
  /// sprite.
  [[nodiscard]] Bounds bounds() const override;
};

/// Makes the sprites below its object sort as one: the group takes its place among the other
/// sprites by its own order and its object's y, and inside it the sprites draw by their orders.
/// A figure with its equipment and its bar is one group, so what stands in front of the figure
/// covers all of it.
class SortingGroup final : public BehaviourOf<SortingGroup> {
 public:
  int sortingOrder = 0;
};

}  // namespace engine
