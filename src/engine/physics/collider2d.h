#pragma once
// 2D collider shapes on scene objects. A collider moves with the nearest Rigidbody2D on its object
// or above it; without one it is static and follows its transform. A disabled collider, or one on
// an inactive object, takes no part in the physics. Fields may change at any time: the physics
// picks them up at its next step.
//
// Shapes use the transform's world position and z rotation; the transform's scale is not applied
// (figures are mirrored by scale, which must not move their collider).

#include "engine/core/math.h"
#include "engine/physics/physics_link.h"
#include "engine/scene/behaviour.h"

namespace engine {

class Rigidbody2D;

namespace detail {
enum class ShapeKind { kBox, kCircle };
struct ShapeSize {
  ShapeKind kind = ShapeKind::kBox;
  Vec2 half;  // half width and height; a circle's radius in both
  friend constexpr bool operator==(const ShapeSize&, const ShapeSize&) = default;
};
}  // namespace detail

class Collider2D : public Behaviour {
 public:
  /// A trigger does not collide: it reports other colliders entering and leaving it to the
  /// behaviours of its object (OnTriggerEnter2D / OnTriggerExit2D), after the physics step.
  bool isTrigger = false;
  /// Centre of the shape relative to the object's position, turned with the object's z rotation.
  Vec2 offset{};

  /// The world-space box around the shape, from the transform as it is now.
  [[nodiscard]] Bounds bounds() const;
  /// Half the size of that box on x and y (bounds().extents), without placing it.
  [[nodiscard]] Vec2 extents() const;
  /// The body this collider moves with, or nullptr for a static collider.
  [[nodiscard]] Rigidbody2D* attachedRigidbody() const;

 protected:
  Collider2D() = default;
  Collider2D(const Collider2D& other)
      : Behaviour(other), isTrigger(other.isTrigger), offset(other.offset) {}
  ~Collider2D() override;

  void Awake() override;
  void OnDestroy() override;
  [[nodiscard]] virtual detail::ShapeSize shapeSize() const = 0;

 private:
  friend class detail::PhysicsImpl;
  detail::PhysicsLink link_;
};

class BoxCollider2D final : public BehaviourOf<BoxCollider2D, Collider2D> {
 public:
  /// Width and height in world units (signs are ignored).
  Vec2 size{1, 1};

 protected:
  [[nodiscard]] detail::ShapeSize shapeSize() const override;
};

class CircleCollider2D final : public BehaviourOf<CircleCollider2D, Collider2D> {
 public:
  /// In world units (the sign is ignored).
  float radius = 0.5f;

 protected:
  [[nodiscard]] detail::ShapeSize shapeSize() const override;
};

}  // namespace engine
