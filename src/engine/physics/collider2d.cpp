/*
 * Ties colliders to their scene's physics world and measures the boxes around their shapes. Awake
 * registers a collider; OnDestroy or the destructor, whichever comes first, removes it, which
 * clears link_ and leaves the other nothing to do. The boxes come from the fields and the
 * transform, not from Box2D, so they show an edit before the next step.
 */
#include "engine/physics/collider2d.h"
#include "engine/core/portable_math.h"

#include <cmath>

#include "engine/physics/physics_impl.h"
#include "engine/scene/game_object.h"

namespace engine {

Collider2D::~Collider2D() {
  if (link_) link_.world->RemoveCollider(*this);
}

void Collider2D::Awake() {
  // Without a world nothing is linked; a PhysicsImpl made later collects the scene's colliders
  // itself.
  if (auto* world = detail::PhysicsImpl::Of(gameObject().scene())) world->AddCollider(*this);
}

void Collider2D::OnDestroy() {
  if (link_) link_.world->RemoveCollider(*this);
}

namespace {
Vec2 Extents(const detail::ShapeSize& shape, float angle) {
  if (shape.kind != detail::ShapeKind::kBox) return shape.half;  // a circle turns into itself
  const float c = std::abs(Cos(angle)), s = std::abs(Sin(angle));
  // Half sizes {2, 1} turned by 90 degrees give about {1, 2}; the absolute values above keep this
  // right in every quadrant.
  return {c * shape.half.x + s * shape.half.y, s * shape.half.x + c * shape.half.y};
}
}  // namespace

Bounds Collider2D::bounds() const {
  const detail::ShapeSize shape = shapeSize();
  const detail::Pose pose = detail::PoseOf(transform());
  const Vec2 centre = pose.position + detail::Rotate(offset, pose.angle);
  const Vec2 extents = Extents(shape, pose.angle);
  return {Vec3{centre.x, centre.y, transform().position().z}, Vec3{extents.x, extents.y, 0}};
}

Vec2 Collider2D::extents() const {
  const detail::ShapeSize shape = shapeSize();
  if (shape.kind != detail::ShapeKind::kBox) return shape.half;
  return Extents(shape, transform().eulerAngles().z * kDeg2Rad);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  return gameObject().GetBehaviourInParent<Rigidbody2D>();
}

detail::ShapeSize BoxCollider2D::shapeSize() const {
  return {detail::ShapeKind::kBox, {std::abs(size.x) / 2, std::abs(size.y) / 2}};
}

detail::ShapeSize CircleCollider2D::shapeSize() const {
  return {detail::ShapeKind::kCircle, {std::abs(radius), std::abs(radius)}};
}

}  // namespace engine
