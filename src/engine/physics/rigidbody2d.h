#pragma once
// A 2D rigid body on a scene object. Its colliders are the ones on the same object and below it
// (down to the next Rigidbody2D). Before each step the body takes the transform's world position
// and z rotation if something moved the transform; after the step the transform takes the body's.

#include "engine/core/math.h"
#include "engine/physics/physics_link.h"
#include "engine/scene/behaviour.h"

namespace engine {

enum class BodyType {
  kDynamic,    ///< moved by its velocity and by contacts; stopped by walls and static colliders
  kKinematic,  ///< moved by its velocity only: pushes dynamic bodies, passes through walls
  kStatic,     ///< moved only by its transform
};

class Rigidbody2D final : public BehaviourOf<Rigidbody2D> {
 public:
  Rigidbody2D() = default;
  /// A copy takes the settings and the current velocity; it gets a body of its own when it wakes.
  Rigidbody2D(const Rigidbody2D& other);
  ~Rigidbody2D() override;

  [[nodiscard]] BodyType bodyType() const { return type_; }
  void setBodyType(BodyType type);
  /// World units per second. A static body has none. Box2D caps a step's move at 2 world
  /// units, so speeds above 120 per second at 60 steps a second are clipped.
  [[nodiscard]] Vec2 velocity() const;
  void setVelocity(Vec2 velocity);
  /// Mass in any unit the game likes (default 1), independent of the colliders' sizes.
  /// Values below 0.0001 (and NaN) are stored as 0.0001.
  [[nodiscard]] float mass() const { return mass_; }
  void setMass(float mass);
  /// Share of the velocity lost per second (Box2D's damping; 0 by default).
  [[nodiscard]] float linearDamping() const { return damping_; }
  void setLinearDamping(float damping);
  /// On by default: contacts never turn a top-down figure.
  [[nodiscard]] bool freezeRotation() const { return freezeRotation_; }
  void setFreezeRotation(bool freeze);
  /// Off by default. A fast body that must not pass through walls between two steps asks for
  /// continuous collision; the world sweeps for times of impact only while such a body is
  /// simulated, so walking figures never pay for it.
  [[nodiscard]] bool bullet() const { return bullet_; }
  void setBullet(bool bullet);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class detail::PhysicsImpl;

  BodyType type_ = BodyType::kDynamic;
  Vec2 velocity_{};  // the velocity while there is no body
  float mass_ = 1;
  float damping_ = 0;
  bool freezeRotation_ = true;
  bool bullet_ = false;
  detail::PhysicsLink link_;
};

}  // namespace engine
