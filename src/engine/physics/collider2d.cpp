/*
 * Ties a collider's life to its scene's physics world and works out its shape and world-space box
 * from its current fields and transform.
 */
#include "engine/physics/collider2d.h"

#include <cmath>

#include "engine/physics/physics_impl.h"
#include "engine/scene/game_object.h"

namespace engine {

Collider2D::~Collider2D() {
  // Does nothing if OnDestroy already ran, as RemoveCollider resets the link.
  if (link_) link_.world->RemoveCollider(*this);
}

void Collider2D::Awake() {
  // Without a world the collider stays unlinked; a world created later adds the scene's colliders
  // itself.
  if (auto* world = detail::PhysicsImpl::Of(gameObject().scene())) world->AddCollider(*this);
}

void Collider2D::OnDestroy() {
  if (link_) link_.world->RemoveCollider(*this);
}

Bounds Collider2D::bounds() const {
  const detail::ShapeSize shape = shapeSize();
  const detail::Pose pose = detail::PoseOf(transform());
  const Vec2 centre = pose.position + detail::Rotate(offset, pose.angle);
  Vec2 extents = shape.half;
  if (shape.kind == detail::ShapeKind::kBox) {
    const float c = std::abs(std::cos(pose.angle)), s = std::abs(std::sin(pose.angle));
    // Half sizes {2, 1} turned by 90 degrees give c = 0 and s = 1, so extents {1, 2}.
    extents = {c * shape.half.x + s * shape.half.y, s * shape.half.x + c * shape.half.y};
  }
  return {Vec3{centre.x, centre.y, transform().position().z}, Vec3{extents.x, extents.y, 0}};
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
