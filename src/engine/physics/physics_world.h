#pragma once
// The 2D physics of one scene over Box2D: zero gravity, one step per frame, trigger notices after
// the step, static walls for tile maps and overlap queries. Bodies and colliders are behaviours
// (rigidbody2d.h, collider2d.h) that join the world of their scene when they wake.
//
// Trigger notices: an overlap between a trigger and another collider begins or ends during the
// step (or because a collider, its body or its object was disabled, deactivated or re-shaped
// since the last step); the notices are kept and delivered after the step, in the order they
// happened, to the active and enabled behaviours of the trigger's object, with the other collider.
// Two triggers notify each other. An overlap needs a dynamic body on one side. A collider that is
// destroyed simply stops overlapping: nothing is delivered about it or to it, so no notice ever
// names a collider that is gone. A notice recorded while notices are being delivered waits for the
// next step.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"

class b2World;

namespace engine {

class Collider2D;
class Scene;

namespace detail {
class PhysicsImpl;
}

/// A wall made by AddStaticBox; kNone names no wall.
enum class StaticBoxId : std::uint32_t { kNone = 0 };

class PhysicsWorld {
 public:
  /// The physics of `scene`, which must outlive it. Bodies and colliders already in the scene
  /// join at once, later ones when they wake. Throws std::logic_error if the scene has a world.
  explicit PhysicsWorld(Scene& scene);
  /// Bodies and colliders left in the scene lose their Box2D bodies but keep their settings.
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The world of `scene`, or nullptr.
  [[nodiscard]] static PhysicsWorld* Of(const Scene& scene);
  /// The world of the active scene, or nullptr.
  [[nodiscard]] static PhysicsWorld* Active();
  [[nodiscard]] Scene& scene() const;

  /// One frame of physics: transforms that something moved are taken over by their bodies, the
  /// bodies move by `dt` seconds, the transforms take the bodies' positions, then the trigger
  /// notices go out. The frame loop calls it once a frame with 1/60 s, before the behaviours'
  /// updates.
  void Step(float dt);

  /// A solid wall covering `box` (x and y; world units), for tile maps.
  StaticBoxId AddStaticBox(const Bounds& box);
  /// Removes a wall; an unknown or already removed id does nothing.
  void RemoveStaticBox(StaticBoxId id);

  /// The solver's passes in each step.
  static constexpr int kVelocityIterations = 8, kPositionIterations = 3;
  /// The Box2D world underneath, read-only: benchmarks build the same bodies in a bare world to
  /// measure how far the game's frame is above the physics alone.
  [[nodiscard]] const b2World& box2d() const;

  /// Colliders (triggers included) whose shape contains the point, as placed now.
  [[nodiscard]] std::vector<Collider2D*> OverlapPoint(Vec2 point);
  /// Colliders (triggers included) whose shape overlaps the box (x and y), as placed now. Box2D
  /// keeps a 0.01 skin around boxes, so shapes that close count as overlapping.
  [[nodiscard]] std::vector<Collider2D*> OverlapBox(const Bounds& box);

 private:
  std::unique_ptr<detail::PhysicsImpl> impl_;
};

}  // namespace engine
