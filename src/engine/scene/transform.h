#pragma once
// Position, rotation (Euler angles in degrees) and scale of a scene object, local to its parent.
// World values compose through the parent chain.

#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Vec3 localPosition{};
  Vec3 localEulerAngles{};
  Vec3 localScale{1, 1, 1};

  [[nodiscard]] GameObject& gameObject() const { return *owner_; }
  [[nodiscard]] Transform* parent() const;
  [[nodiscard]] int childCount() const;
  [[nodiscard]] Transform& GetChild(int index) const;

  /// World position.
  [[nodiscard]] Vec3 position() const;
  void setPosition(Vec3 world);
  /// World rotation as Euler angles; exact for rotations about z, the only ones the game uses.
  [[nodiscard]] Vec3 eulerAngles() const;
  void setEulerAngles(Vec3 world);
  /// Scale in the world, the product of the chain's local scales.
  [[nodiscard]] Vec3 lossyScale() const;
  /// A world point from this transform's local space.
  [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
  /// A local point from a world point (inverse of TransformPoint).
  [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;
  /// Moves under another parent (nullptr: the scene's top level); keeps the world position when
  /// `worldPositionStays`.
  void SetParent(Transform* parent, bool worldPositionStays = true);

 private:
  GameObject* owner_;
};

}  // namespace engine
