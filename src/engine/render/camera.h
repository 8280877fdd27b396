#pragma once
// The orthographic camera that shows the world, and the follow behaviour that keeps it on a
// target (the hero). Screen points are pixels of the logical canvas, y up.

#include "engine/core/math.h"
#include "engine/scene/game_object.h"

namespace engine {

class Scene;

class Camera final : public BehaviourOf<Camera> {
 public:
  /// Listed in the scene, so that the frame finds its camera without looking for it.
  [[nodiscard]] const void* RegistryKey() const override { return &RegistryKeyOf<Camera>; }
  /// The scene's first camera in an active object (the one the frame draws with), or nullptr.
  [[nodiscard]] static Camera* Main(const Scene& scene);

  /// Half the height of the view in world units.
  float orthographicSize = 6;
  Color background{0.11f, 0.13f, 0.17f, 1};

  [[nodiscard]] float PixelsPerUnit(Vec2 screen) const { return screen.y / (2 * orthographicSize); }
  [[nodiscard]] Vec2 WorldToScreen(Vec3 world, Vec2 screen) const;
  [[nodiscard]] Vec3 ScreenToWorld(Vec2 point, Vec2 screen) const;
  /// The world box the camera shows.
  [[nodiscard]] Bounds ViewBounds(Vec2 screen) const;
};

/// Asks memory for what a look at where an object stands reads, ahead of the look: its transform
/// and the flags and parent link that follow it, not the name before it nor the lists behind.
/// The walks over thousands of units' sprites and bars, each in objects of their own, ask for the
/// next ones' objects so that their waits overlap; asked for at the object's start, these would
/// still wait in turn.
inline void PrefetchPlacement(const GameObject& go) {
  const char* from = reinterpret_cast<const char*>(&go.transform);
  const char* last = from + sizeof(Transform) + 31;
  __builtin_prefetch(from);
  __builtin_prefetch(from + 64);
  __builtin_prefetch(last);
}
/// The same for the flags and the parent link alone: whether it is active, which settles the
/// hidden pieces of a figure without their transforms.
inline void PrefetchFlags(const GameObject& go) {
  const char* from = reinterpret_cast<const char*>(&go.transform) + sizeof(Transform);
  __builtin_prefetch(from);
  __builtin_prefetch(from + 31);
}

/// Moves its object (with the Camera) onto the target in every late update, and hands its lens
/// size to the camera. Disabled, it leaves the camera where it is.
class FollowCamera final : public BehaviourOf<FollowCamera> {
 public:
  Ref<GameObject> Follow;
  float orthographicSize = 6;
  /// Seconds the view stays where it is before it follows again, counted down by game time.
  float hold = 0;

 protected:
  void LateUpdate() override;
};

}  // namespace engine
