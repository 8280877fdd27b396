#pragma once
// Inside the physics module: the Box2D world and the slots that tie behaviours to its bodies and
// fixtures. Only the module's own sources include this header.

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/portable_math.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace engine::detail {

inline b2Vec2 ToB2(Vec2 v) {
  return {v.x, v.y};
}
inline Vec2 ToVec(b2Vec2 v) {
  return {v.x, v.y};
}
inline Vec2 Rotate(Vec2 v, float radians) {
  const float c = Cos(radians), s = Sin(radians);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}
b2BodyType ToB2(BodyType type);

/// Where a transform puts things: world position and z rotation in radians.
struct Pose {
  Vec2 position;
  float angle = 0;
  friend bool operator==(const Pose&, const Pose&) = default;
};
inline Pose PoseOf(const Transform& t) {
  return {static_cast<Vec2>(t.position()), t.eulerAngles().z * kDeg2Rad};
}

struct BodySlot {
  Rigidbody2D* owner = nullptr;  // nullptr: a free slot
  b2Body* body = nullptr;        // nullptr until created (never while the world is locked)
  bool simulated = false;        // the Box2D body is enabled
  Pose transformPose;            // the transform's pose when the two last agreed
  Pose bodyPose;                 // the body's pose at that moment
};

/// What a fixture was built from, in the frame of the body it hangs on.
struct ShapeKey {
  ShapeSize size;
  bool trigger = false;
  Vec2 center;
  float angle = 0;
};

struct ColliderSlot {
  Collider2D* owner = nullptr;  // nullptr: a free slot
  b2Fixture* fixture = nullptr;
  std::uint32_t bodySlot = 0;  // the Rigidbody2D's slot, or 0 for a body of its own
  b2Body* ownBody = nullptr;   // the static body of a collider without a Rigidbody2D
  Pose ownPose;                // the transform's pose the own body was placed at
  ShapeKey key;
};

struct TriggerNotice {
  Ref<Collider2D> trigger;
  Ref<Collider2D> other;
  bool enter = false;
};

class PhysicsImpl final : public b2ContactListener {
 public:
  PhysicsImpl(PhysicsWorld& api, Scene& scene);
  ~PhysicsImpl() override;

  static PhysicsImpl* Of(const Scene* scene);

  void AddBody(Rigidbody2D& rb);
  void RemoveBody(Rigidbody2D& rb);
  [[nodiscard]] b2Body* BodyOf(const Rigidbody2D& rb) const { return bodies_[rb.link_.slot].body; }
  void ApplyMass(std::uint32_t bodySlot);

  void AddCollider(Collider2D& c);
  /// Destruction is silent: no notice will name the collider.
  void RemoveCollider(Collider2D& c);

  void Step(float dt);
  /// Brings Box2D up to date with the scene: enabled states, moved transforms, edited shapes.
  void SyncBeforeStep();

  StaticBoxId AddStaticBox(const Bounds& box);
  void RemoveStaticBox(StaticBoxId id);
  std::vector<Collider2D*> OverlapPoint(Vec2 point);
  std::vector<Collider2D*> OverlapBox(const Bounds& box);

  [[nodiscard]] const b2World& world() const { return world_; }

  PhysicsWorld& api;
  Scene& scene;

 private:
  void BeginContact(b2Contact* contact) override { Record(contact, true); }
  void EndContact(b2Contact* contact) override { Record(contact, false); }
  void Record(b2Contact* contact, bool enter);

  void CreateBody(std::uint32_t slot);
  void Refresh(std::uint32_t slot);
  ShapeKey KeyFor(const Collider2D& c, std::uint32_t bodySlot) const;
  void Attach(std::uint32_t slot, std::uint32_t bodySlot, const ShapeKey& key);
  /// Takes the collider's fixture away; a silent detach records no notice about it.
  void Detach(std::uint32_t slot, bool silent);
  void Reshape(ColliderSlot& s, const ShapeKey& key);
  void DestroyFixture(b2Fixture* fixture);
  void DestroyBody(b2Body* body);
  void FlushDeferred();
  void SyncAfterStep();
  void Deliver();

  b2World world_{b2Vec2(0, 0)};
  std::vector<BodySlot> bodies_;         // [0] unused
  std::vector<ColliderSlot> colliders_;  // [0] unused
  std::vector<std::uint32_t> freeBodies_;
  std::vector<std::uint32_t> freeColliders_;
  b2Body* walls_ = nullptr;
  std::unordered_map<std::uint32_t, b2Fixture*> wallFixtures_;
  std::uint32_t nextWall_ = 1;
  std::vector<TriggerNotice> notices_;
  // Trigger fixtures in the world: only their contacts give notices.
  std::size_t triggerFixtures_ = 0;
  // Removals asked for while Box2D holds the world; nothing of ours runs then, but a body must
  // never go while the step or a contact callback uses it.
  std::vector<b2Fixture*> deferredFixtures_;
  std::vector<b2Body*> deferredBodies_;
};

}  // namespace engine::detail
