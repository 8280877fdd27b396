#include "engine/physics/physics_world.h"

#include <algorithm>
#include <stdexcept>

#include "engine/physics/physics_impl.h"
#include "engine/scene/scene.h"

namespace engine {
namespace detail {
namespace {

constexpr int kVelocityIterations = PhysicsWorld::kVelocityIterations;
constexpr int kPositionIterations = PhysicsWorld::kPositionIterations;
// Box2D asserts on shapes without area; a collider of size 0 becomes a speck of this half size.
constexpr float kMinHalfSize = 0.001f;
// Child colliders are placed from transforms each step; rounding must not count as an edit.
constexpr float kPlacementTolerance = 1e-4f;

std::vector<PhysicsImpl*>& Worlds() {
  static std::vector<PhysicsImpl*> worlds;
  return worlds;
}

Pose BodyPose(const b2Body& body) {
  return {ToVec(body.GetPosition()), body.GetAngle()};
}

bool SamePlacement(const ShapeKey& a, const ShapeKey& b) {
  return std::abs(a.center.x - b.center.x) <= kPlacementTolerance &&
         std::abs(a.center.y - b.center.y) <= kPlacementTolerance &&
         std::abs(a.angle - b.angle) <= kPlacementTolerance;
}

void SetBox(b2PolygonShape& box, Vec2 half, Vec2 center, float angle) {
  box.SetAsBox(std::max(half.x, kMinHalfSize), std::max(half.y, kMinHalfSize), ToB2(center), angle);
}

void SetCircle(b2CircleShape& circle, float radius, Vec2 center) {
  circle.m_p = ToB2(center);
  circle.m_radius = std::max(radius, kMinHalfSize);
}

Collider2D* ColliderOf(b2Fixture* fixture) {
  return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// Destroyed this frame (it or an object above it), though still in memory until the frame ends.
bool Doomed(const Behaviour& b) {
  for (const GameObject* go = &b.gameObject(); go; go = go->parent())
    if (go->destroyed()) return true;
  const std::vector<Behaviour*> live = b.gameObject().GetBehaviours<Behaviour>();
  return std::find(live.begin(), live.end(), &b) == live.end();
}

class Collect final : public b2QueryCallback {
 public:
  std::vector<b2Fixture*> found;
  bool ReportFixture(b2Fixture* fixture) override {
    if (ColliderOf(fixture)) found.push_back(fixture);  // walls have no collider
    return true;
  }
};

}  // namespace

b2BodyType ToB2(BodyType type) {
  switch (type) {
    case BodyType::kKinematic:
      return b2_kinematicBody;
    case BodyType::kStatic:
      return b2_staticBody;
    case BodyType::kDynamic:
      break;
  }
  return b2_dynamicBody;
}

PhysicsImpl::PhysicsImpl(PhysicsWorld& world, Scene& s) : api(world), scene(s) {
  if (Of(&s)) throw std::logic_error("scene " + s.name() + " already has a physics world");
  // Triggers and static colliders moved by their transforms must meet every body at every step,
  // so no body is ever put to sleep.
  world_.SetAllowSleeping(false);
  world_.SetContactListener(this);
  bodies_.emplace_back();
  colliders_.emplace_back();
  b2BodyDef wallDef;
  walls_ = world_.CreateBody(&wallDef);
  Worlds().push_back(this);
  for (Rigidbody2D* rb : s.FindObjectsOfType<Rigidbody2D>(true))
    AddBody(*rb);
  for (Collider2D* c : s.FindObjectsOfType<Collider2D>(true))
    AddCollider(*c);
}

PhysicsImpl::~PhysicsImpl() {
  world_.SetContactListener(nullptr);
  for (BodySlot& s : bodies_)
    if (s.owner) {
      if (s.body) s.owner->velocity_ = ToVec(s.body->GetLinearVelocity());
      s.owner->link_.reset();
    }
  for (ColliderSlot& s : colliders_)
    if (s.owner) s.owner->link_.reset();
  std::erase(Worlds(), this);
}

PhysicsImpl* PhysicsImpl::Of(const Scene* s) {
  if (!s) return nullptr;
  for (PhysicsImpl* w : Worlds())
    if (&w->scene == s) return w;
  return nullptr;
}

// ---- bodies ----

void PhysicsImpl::AddBody(Rigidbody2D& rb) {
  if (rb.link_) return;
  std::uint32_t slot;
  if (!freeBodies_.empty()) {
    slot = freeBodies_.back();
    freeBodies_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(bodies_.size());
    bodies_.emplace_back();
    // Every slot may come free at once: the free list has room for all, so removing bodies in
    // a fight takes none.
    freeBodies_.reserve(bodies_.capacity());
  }
  bodies_[slot] = BodySlot{};
  bodies_[slot].owner = &rb;
  rb.link_.world = this;
  rb.link_.slot = slot;
  CreateBody(slot);
}

void PhysicsImpl::CreateBody(std::uint32_t slot) {
  if (world_.IsLocked()) return;  // the next sync makes it
  BodySlot& s = bodies_[slot];
  const Rigidbody2D& rb = *s.owner;
  const Pose pose = PoseOf(rb.transform());
  b2BodyDef def;
  def.type = ToB2(rb.type_);
  def.position = ToB2(pose.position);
  def.angle = pose.angle;
  def.linearVelocity = ToB2(rb.velocity_);
  def.linearDamping = rb.damping_;
  def.fixedRotation = rb.freezeRotation_;
  def.bullet = rb.bullet_;
  def.enabled = rb.isActiveAndEnabled();
  s.body = world_.CreateBody(&def);
  s.simulated = def.enabled;
  s.transformPose = pose;
  s.bodyPose = BodyPose(*s.body);
  ApplyMass(slot);
}

void PhysicsImpl::RemoveBody(Rigidbody2D& rb) {
  if (rb.link_.world != this) return;
  const std::uint32_t slot = rb.link_.slot;
  // Its colliders find their new place (another body, or their own) at the next sync.
  for (std::uint32_t i = 1; i < colliders_.size(); ++i)
    if (colliders_[i].owner && colliders_[i].bodySlot == slot) Detach(i, false);
  BodySlot& s = bodies_[slot];
  if (s.body) {
    rb.velocity_ = ToVec(s.body->GetLinearVelocity());
    DestroyBody(s.body);
  }
  s = BodySlot{};
  freeBodies_.push_back(slot);
  rb.link_.reset();
}

void PhysicsImpl::ApplyMass(std::uint32_t bodySlot) {
  BodySlot& s = bodies_[bodySlot];
  if (!s.body || s.body->GetType() != b2_dynamicBody || world_.IsLocked()) return;
  // Box2D derives mass from the shapes' areas; the game sets it per body, so scale to it.
  s.body->ResetMassData();
  b2MassData data;
  s.body->GetMassData(&data);
  const float mass = s.owner->mass_;
  const float offCentre = mass * b2Dot(data.center, data.center);
  const float ownInertia =
      data.mass > 0 ? (data.I - data.mass * b2Dot(data.center, data.center)) * (mass / data.mass)
                    : 0;
  data.mass = mass;
  // Box2D asserts a positive inertia about the centre of mass; a body with none does not turn.
  data.I = !s.owner->freezeRotation_ && ownInertia > 1e-6f * offCentre ? ownInertia + offCentre : 0;
  s.body->SetMassData(&data);
}

void PhysicsImpl::DestroyBody(b2Body* body) {
  if (world_.IsLocked()) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
      f->GetUserData().pointer = 0;
    deferredBodies_.push_back(body);
    return;
  }
  world_.DestroyBody(body);
}

void PhysicsImpl::DestroyFixture(b2Fixture* fixture) {
  if (world_.IsLocked()) {
    fixture->GetUserData().pointer = 0;
    deferredFixtures_.push_back(fixture);
    return;
  }
  fixture->GetBody()->DestroyFixture(fixture);
}

void PhysicsImpl::FlushDeferred() {
  // Fixtures before bodies: a body takes its fixtures along.
  for (b2Fixture* f : deferredFixtures_)
    f->GetBody()->DestroyFixture(f);
  for (b2Body* b : deferredBodies_)
    world_.DestroyBody(b);
  deferredFixtures_.clear();
  deferredBodies_.clear();
}

// ---- colliders ----

void PhysicsImpl::AddCollider(Collider2D& c) {
  if (c.link_) return;
  std::uint32_t slot;
  if (!freeColliders_.empty()) {
    slot = freeColliders_.back();
    freeColliders_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(colliders_.size());
    colliders_.emplace_back();
    freeColliders_.reserve(colliders_.capacity());  // as the bodies' free list
  }
  colliders_[slot] = ColliderSlot{};
  colliders_[slot].owner = &c;
  c.link_.world = this;
  c.link_.slot = slot;
  Refresh(slot);
}

void PhysicsImpl::RemoveCollider(Collider2D& c) {
  if (c.link_.world != this) return;
  const std::uint32_t slot = c.link_.slot;
  Detach(slot, true);
  std::erase_if(notices_, [&](const TriggerNotice& n) { return n.trigger == &c || n.other == &c; });
  colliders_[slot] = ColliderSlot{};
  freeColliders_.push_back(slot);
  c.link_.reset();
}

ShapeKey PhysicsImpl::KeyFor(const Collider2D& c, std::uint32_t bodySlot) const {
  ShapeKey key{c.shapeSize(), c.isTrigger, c.offset, 0};
  if (bodySlot == 0) return key;  // its own body stands at its own pose
  const Rigidbody2D& rb = *bodies_[bodySlot].owner;
  if (&rb.gameObject() == &c.gameObject()) return key;
  // A collider below its body: placed where it stands relative to the body, in the body's frame.
  const Pose mine = PoseOf(c.transform());
  const Pose its = PoseOf(rb.transform());
  key.angle = mine.angle - its.angle;
  key.center = Rotate(mine.position - its.position, -its.angle) + Rotate(c.offset, key.angle);
  return key;
}

void PhysicsImpl::Refresh(std::uint32_t slot) {
  Collider2D& c = *colliders_[slot].owner;
  const bool wanted = c.isActiveAndEnabled();
  Rigidbody2D* rb = wanted ? c.gameObject().GetBehaviourInParent<Rigidbody2D>() : nullptr;
  if (rb && !rb->link_) AddBody(*rb);  // the collider woke before its body
  const std::uint32_t bodySlot = rb && rb->link_.world == this ? rb->link_.slot : 0;
  ColliderSlot& s = colliders_[slot];
  if (!wanted) {
    if (s.fixture) Detach(slot, false);
    return;
  }
  const ShapeKey key = KeyFor(c, bodySlot);
  // A fixture changes sensor or body only by being made anew (an exit now, an enter later), so
  // that every enter has its exit.
  if (s.fixture && (s.bodySlot != bodySlot || s.key.trigger != key.trigger)) Detach(slot, false);
  if (!s.fixture) {
    Attach(slot, bodySlot, key);
    return;
  }
  if (s.ownBody) {
    const Pose pose = PoseOf(c.transform());
    if (pose != s.ownPose) {
      s.ownBody->SetTransform(ToB2(pose.position), pose.angle);
      s.ownPose = pose;
    }
  }
  if (s.key.size != key.size || !SamePlacement(s.key, key)) Reshape(s, key);
}

void PhysicsImpl::Attach(std::uint32_t slot, std::uint32_t bodySlot, const ShapeKey& key) {
  if (world_.IsLocked()) return;  // the next sync attaches it
  ColliderSlot& s = colliders_[slot];
  b2Body* body = nullptr;
  if (bodySlot) {
    body = bodies_[bodySlot].body;
    if (!body) return;
  } else {
    const Pose pose = PoseOf(s.owner->transform());
    b2BodyDef def;
    def.position = ToB2(pose.position);
    def.angle = pose.angle;
    s.ownBody = body = world_.CreateBody(&def);
    s.ownPose = pose;
  }
  b2PolygonShape box;
  b2CircleShape circle;
  b2FixtureDef def;
  if (key.size.kind == ShapeKind::kCircle) {
    SetCircle(circle, key.size.half.x, key.center);
    def.shape = &circle;
  } else {
    SetBox(box, key.size.half, key.center, key.angle);
    def.shape = &box;
  }
  def.isSensor = key.trigger;
  // Triggers weigh nothing; the solid shapes share out the mass that the body is given.
  def.density = key.trigger ? 0.0f : 1.0f;
  // No friction: figures slide along walls and past each other.
  def.friction = 0;
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(s.owner);
  s.fixture = body->CreateFixture(&def);
  s.bodySlot = bodySlot;
  s.key = key;
  if (key.trigger) ++triggerFixtures_;
  if (bodySlot) ApplyMass(bodySlot);
}

void PhysicsImpl::Detach(std::uint32_t slot, bool silent) {
  ColliderSlot& s = colliders_[slot];
  if (s.fixture) {
    if (s.key.trigger) --triggerFixtures_;
    if (silent) s.fixture->GetUserData().pointer = 0;
    if (s.ownBody) {
      DestroyBody(s.ownBody);
    } else {
      DestroyFixture(s.fixture);
      ApplyMass(s.bodySlot);
    }
  }
  s.fixture = nullptr;
  s.ownBody = nullptr;
  s.bodySlot = 0;
}

void PhysicsImpl::Reshape(ColliderSlot& s, const ShapeKey& key) {
  b2Shape* shape = s.fixture->GetShape();
  if (key.size.kind == ShapeKind::kCircle)
    SetCircle(*static_cast<b2CircleShape*>(shape), key.size.half.x, key.center);
  else
    SetBox(*static_cast<b2PolygonShape*>(shape), key.size.half, key.center, key.angle);
  s.key = key;
  b2Body* body = s.fixture->GetBody();
  body->SetTransform(body->GetPosition(), body->GetAngle());  // refits the broad-phase boxes
  if (s.bodySlot) ApplyMass(s.bodySlot);
}

// ---- the step ----

void PhysicsImpl::SyncBeforeStep() {
  bool bullets = false;
  for (std::uint32_t i = 1; i < bodies_.size(); ++i) {
    BodySlot& s = bodies_[i];
    if (!s.owner) continue;
    if (!s.body) {
      CreateBody(i);
      continue;
    }
    const bool wanted = s.owner->isActiveAndEnabled();
    if (wanted != s.simulated) {
      s.body->SetEnabled(wanted);
      s.simulated = wanted;
    }
    if (!wanted) continue;
    bullets = bullets || s.owner->bullet_;
    const Pose pose = PoseOf(s.owner->transform());
    if (pose != s.transformPose) {
      s.body->SetTransform(ToB2(pose.position), pose.angle);
      s.transformPose = pose;
      s.bodyPose = BodyPose(*s.body);
    }
  }
  for (std::uint32_t i = 1; i < colliders_.size(); ++i)
    if (colliders_[i].owner) Refresh(i);
  // Box2D otherwise sweeps every moving body against the walls for its time of impact, and
  // re-scans every contact after each impact it finds: a dense pack against a wall spends most of
  // the step there. Figures move a few hundredths of a unit per step and cannot tunnel.
  world_.SetContinuousPhysics(bullets);
}

void PhysicsImpl::Step(float dt) {
  SyncBeforeStep();
  // Only a trigger's contacts give notices, and they exist only while a trigger does (contacts
  // are made in the step). Without one Box2D is given no listener, and skips its calls for every
  // touching contact in every step.
  world_.SetContactListener(triggerFixtures_ > 0 ? this : nullptr);
  world_.Step(dt, kVelocityIterations, kPositionIterations);
  // Box2D updates contacts at the start of a step, before it moves the bodies. A step of no time
  // updates them for the positions this step produced, so the notices describe where things are.
  // Only a trigger's contacts give notices: without one that step would tell nothing, and the
  // next step updates every contact again anyway (for a crowd, that second pass over all its
  // contacts was a tenth of the frame).
  if (triggerFixtures_ > 0) world_.Step(0, kVelocityIterations, kPositionIterations);
  FlushDeferred();
  SyncAfterStep();
  Deliver();
}

void PhysicsImpl::SyncAfterStep() {
  for (BodySlot& s : bodies_) {
    if (!s.owner || !s.body || !s.simulated || s.body->GetType() == b2_staticBody) continue;
    const Pose now = BodyPose(*s.body);
    if (now == s.bodyPose) continue;
    Transform& t = s.owner->transform();
    t.setPosition({now.position.x, now.position.y, t.position().z});
    if (!s.owner->freezeRotation_) {
      Vec3 angles = t.eulerAngles();
      angles.z = now.angle / kDeg2Rad;
      t.setEulerAngles(angles);
    }
    s.bodyPose = now;
    s.transformPose = PoseOf(t);
  }
}

void PhysicsImpl::Record(b2Contact* contact, bool enter) {
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  if (!a->IsSensor() && !b->IsSensor()) return;
  Collider2D* ca = ColliderOf(a);
  Collider2D* cb = ColliderOf(b);
  if (!ca || !cb) return;  // a wall, or a collider on its way out
  if (a->IsSensor()) notices_.push_back({ca, cb, enter});
  if (b->IsSensor()) notices_.push_back({cb, ca, enter});
}

void PhysicsImpl::Deliver() {
  std::vector<TriggerNotice> batch;
  batch.swap(notices_);
  for (const TriggerNotice& n : batch) {
    Collider2D* trigger = n.trigger.Get();
    Collider2D* other = n.other.Get();
    if (!trigger || !other || Doomed(*trigger)) continue;
    // Handlers may destroy things: that waits for the frame's end, so every pointer stays valid,
    // and the flags say who still listens.
    for (Behaviour* b : trigger->gameObject().GetBehaviours<Behaviour>()) {
      if (!b->isActiveAndEnabled() || Doomed(*b)) continue;
      if (n.enter)
        b->OnTriggerEnter2D(*other);
      else
        b->OnTriggerExit2D(*other);
    }
  }
}

// ---- walls and queries ----

StaticBoxId PhysicsImpl::AddStaticBox(const Bounds& box) {
  b2PolygonShape shape;
  SetBox(shape, {std::abs(box.extents.x), std::abs(box.extents.y)}, static_cast<Vec2>(box.center),
         0);
  b2FixtureDef def;
  def.shape = &shape;
  def.friction = 0;
  const std::uint32_t id = nextWall_++;
  wallFixtures_[id] = walls_->CreateFixture(&def);
  return StaticBoxId{id};
}

void PhysicsImpl::RemoveStaticBox(StaticBoxId id) {
  auto it = wallFixtures_.find(static_cast<std::uint32_t>(id));
  if (it == wallFixtures_.end()) return;
  DestroyFixture(it->second);
  wallFixtures_.erase(it);
}

std::vector<Collider2D*> PhysicsImpl::OverlapPoint(Vec2 point) {
  SyncBeforeStep();
  Collect query;
  b2AABB aabb;
  aabb.lowerBound = ToB2(point) - b2Vec2(b2_epsilon, b2_epsilon);
  aabb.upperBound = ToB2(point) + b2Vec2(b2_epsilon, b2_epsilon);
  world_.QueryAABB(&query, aabb);
  std::vector<Collider2D*> out;
  for (b2Fixture* f : query.found)
    if (f->TestPoint(ToB2(point))) out.push_back(ColliderOf(f));
  return out;
}

std::vector<Collider2D*> PhysicsImpl::OverlapBox(const Bounds& box) {
  SyncBeforeStep();
  const Vec2 half{std::abs(box.extents.x), std::abs(box.extents.y)};
  const Vec2 centre = static_cast<Vec2>(box.center);
  b2PolygonShape shape;
  SetBox(shape, half, centre, 0);
  b2Transform identity;
  identity.SetIdentity();
  Collect query;
  b2AABB aabb;
  aabb.lowerBound = ToB2(centre - half);
  aabb.upperBound = ToB2(centre + half);
  world_.QueryAABB(&query, aabb);
  std::vector<Collider2D*> out;
  for (b2Fixture* f : query.found)
    if (b2TestOverlap(f->GetShape(), 0, &shape, 0, f->GetBody()->GetTransform(), identity))
      out.push_back(ColliderOf(f));
  return out;
}

}  // namespace detail

PhysicsWorld::PhysicsWorld(Scene& scene)
    : impl_(std::make_unique<detail::PhysicsImpl>(*this, scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

const b2World& PhysicsWorld::box2d() const {
  return impl_->world();
}

PhysicsWorld* PhysicsWorld::Of(const Scene& scene) {
  detail::PhysicsImpl* impl = detail::PhysicsImpl::Of(&scene);
  return impl ? &impl->api : nullptr;
}

PhysicsWorld* PhysicsWorld::Active() {
  const Scene* scene = Scene::Active();
  return scene ? Of(*scene) : nullptr;
}

Scene& PhysicsWorld::scene() const {
  return impl_->scene;
}

void PhysicsWorld::Step(float dt) {
  impl_->Step(dt);
}

StaticBoxId PhysicsWorld::AddStaticBox(const Bounds& box) {
  return impl_->AddStaticBox(box);
}

void PhysicsWorld::RemoveStaticBox(StaticBoxId id) {
  impl_->RemoveStaticBox(id);
}

std::vector<Collider2D*> PhysicsWorld::OverlapPoint(Vec2 point) {
  return impl_->OverlapPoint(point);
}

std::vector<Collider2D*> PhysicsWorld::OverlapBox(const Bounds& box) {
  return impl_->OverlapBox(box);
}

}  // namespace engine
