/*
 * Couples a scene object's motion settings to a Box2D body reached through the scene's physics
 * world. Setters store the value first and pass it on only while there is a body, so settings made
 * earlier are kept in the fields. Awake asks the world to add the body; OnDestroy and the
 * destructor ask for its removal while the link stands.
 */
#include "engine/physics/rigidbody2d.h"

#include "engine/physics/physics_impl.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {
constexpr float kMinMass = 0.0001f;
}  // namespace

// Takes the velocity through velocity(), which prefers the live body's value over the stored one.
// link_ is left out, so the copy starts unlinked.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : BehaviourOf<Rigidbody2D>(other),
      type_(other.type_),
      velocity_(other.velocity()),
      mass_(other.mass_),
      damping_(other.damping_),
      freezeRotation_(other.freezeRotation_),
      bullet_(other.bullet_) {}

Rigidbody2D::~Rigidbody2D() {
  if (link_) link_.world->RemoveBody(*this);
}

void Rigidbody2D::Awake() {
  if (auto* world = detail::PhysicsImpl::Of(gameObject().scene())) world->AddBody(*this);
}

void Rigidbody2D::OnDestroy() {
  if (link_) link_.world->RemoveBody(*this);
}

void Rigidbody2D::setBodyType(BodyType type) {
  type_ = type;
  if (b2Body* body = link_ ? link_.world->BodyOf(*this) : nullptr) {
    body->SetType(detail::ToB2(type));
    // Box2D recomputes the mass from the fixtures on a type change, so the chosen mass must be
    // applied again afterwards.
    link_.world->ApplyMass(link_.slot);
  }
}

Vec2 Rigidbody2D::velocity() const {
  const b2Body* body = link_ ? link_.world->BodyOf(*this) : nullptr;
  return body ? detail::ToVec(body->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::setVelocity(Vec2 velocity) {
  velocity_ = velocity;
  if (b2Body* body = link_ ? link_.world->BodyOf(*this) : nullptr)
    body->SetLinearVelocity(detail::ToB2(velocity));
}

void Rigidbody2D::setMass(float mass) {
  mass_ = mass >= kMinMass ? mass : kMinMass;  // NaN fails the test too
  if (link_) link_.world->ApplyMass(link_.slot);
}

void Rigidbody2D::setLinearDamping(float damping) {
  damping_ = damping;
  if (b2Body* body = link_ ? link_.world->BodyOf(*this) : nullptr) body->SetLinearDamping(damping);
}

void Rigidbody2D::setBullet(bool bullet) {
  bullet_ = bullet;
  if (b2Body* body = link_ ? link_.world->BodyOf(*this) : nullptr) body->SetBullet(bullet);
}

void Rigidbody2D::setFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (b2Body* body = link_ ? link_.world->BodyOf(*this) : nullptr) {
    body->SetFixedRotation(freeze);
    // Changing fixed rotation resets Box2D's mass data as well.
    link_.world->ApplyMass(link_.slot);
  }
}

}  // namespace engine
