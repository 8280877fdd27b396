#pragma once
// Helpers that systems share: random picks over the shared generator, vector maths, scene-object
// housekeeping, button wiring and the entity link of a unit's scene object.

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ecs/entity.h"
#include "engine/core/math.h"
#include "engine/core/portable_math.h"
#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/frame/entity_provider.h"

namespace game {

class SceneExtensions {
 public:
  template <class T>
  static T& RandomItem(std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("Cannot select a random item from an empty list");
    return list[RandomIndex(list.size())];
  }
  template <class T>
  static const T& RandomItem(const std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("Cannot select a random item from an empty list");
    return list[RandomIndex(list.size())];
  }
  template <class T, std::size_t N>
  static const T& RandomItem(const std::array<T, N>& list) {
    static_assert(N > 0, "a random item of an empty array");
    return list[RandomIndex(N)];
  }
  template <class T>
  static T RemoveRandom(std::vector<T>& list) {
    if (list.empty()) throw std::out_of_range("Cannot remove a random item from an empty list");
    const auto i = RandomIndex(list.size());
    T item = std::move(list[i]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    return item;
  }
  template <class T>
  static bool NotEmpty(const std::vector<T>& list) {
    return !list.empty();
  }
  /// For i from 0 to count - 2: swaps the element at i with one drawn from [i, count).
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    if (list.size() < 2) return;
    for (size_t i = 0; i + 1 < list.size(); ++i) {
      const auto j = static_cast<size_t>(
          engine::Random::Range(static_cast<int>(i), static_cast<int>(list.size())));
      std::swap(list[i], list[j]);
    }
  }
  /// True when `value` >= a draw from [1, 99]: 0 never succeeds, 99 and more always do.
  static bool Roll(int value) { return value >= engine::Random::Range(1, 100); }
  template <class T>
  static T Roll50(T a, T b) {
    return Roll(50) ? std::move(a) : std::move(b);
  }

  static float DistanceTo(engine::Vec2 from, engine::Vec2 to) {
    return engine::Vec2::Distance(from, to);
  }
  /// Components drawn in the order x, y, z from [-x, x], [-y, y], [-z, z].
  static engine::Vec3 RandomVector3(float x, float y, float z);
  /// Counter-clockwise rotation by `degrees`.
  static engine::Vec2 Rotate(engine::Vec2 v, float degrees);
  static engine::Vec3 Rotate(engine::Vec3 v, float degrees);
  /// pivot + R(angles) (point - pivot), R rotating about z, then x, then y.
  static engine::Vec3 RotatePointAroundPivot(engine::Vec3 point, engine::Vec3 pivot,
                                             engine::Vec3 angles);
  static float GetAngleRad2D(engine::Vec2 v) { return engine::Atan2(v.y, v.x); }
  static engine::Vec2 Vec2(engine::Vec3 v) { return {v.x, v.y}; }
  static float magnitudeXY(engine::Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
  /// The top middle of a box.
  static engine::Vec3 Top(const engine::Bounds& b) {
    return {b.center.x, b.center.y + b.extents.y, 0};
  }
  /// Grows `outBounds` over every renderer of the object and below it, active or not, measured
  /// from the object's position.
  static void CalcBounds(const engine::GameObject& go, engine::Bounds& outBounds);
  /// The same from an empty box at the origin, so the result always holds the object's origin.
  static engine::Bounds CalcBounds(const engine::GameObject& go);

  /// Destroys the object at the end of the frame.
  static void DestroyGO(engine::GameObject& go) { go.Destroy(); }
  /// Destroys the object of every child of the transform.
  static void Clear(engine::Transform& transform);
  static void SetScale(engine::Transform& transform, float scale) {
    transform.localScale = {scale, scale, 0};
  }
  /// Scales the icon so that its sprite's height becomes `deltaScale` world units.
  static void FitIconOnSlot(engine::ui::Image& icon, const engine::ui::Image& back,
                            float deltaScale);
  /// Replaces every callback that code added to the button by `action`.
  static void UpdateListener(engine::ui::Button& button, engine::ui::Button::Action action) {
    button.RemoveAllListeners();
    button.AddListener(std::move(action));
  }

  /// The object's entity link, added (holding the null entity) when it has none.
  static EntityProvider& GetEntity(engine::GameObject& go);
  static void SetEntity(engine::GameObject& go, ecs::Entity entity) {
    GetEntity(go).Value = entity;
  }

 private:
  static size_t RandomIndex(size_t count) {
    return static_cast<size_t>(engine::Random::Range(0, static_cast<int>(count)));
  }
};

}  // namespace game
