/*
 * Converts points, angles and scales between an object's local space and the world, and moves
 * objects within the tree. Nothing is cached: each world-space getter recurses through the owners'
 * parent links up to the top level, so its cost grows with depth. World setters work backwards
 * from the parent and store only local values. Reparenting hands ownership from one child list to
 * another and marks the scene's listener order stale.
 */
#include "engine/scene/transform.h"

#include <cstring>
#include <stdexcept>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

Mat3 Transposed(const Mat3& a) {
  Mat3 t;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      t.m[i][j] = a.m[j][i];
  return t;
}

// A zero scale has flattened its axis, so the inverse maps that axis to 0 instead of dividing by
// zero.
float SafeInverse(float s) {
  return s == 0 ? 0 : 1 / s;
}

// Stricter than ==: -0 and 0 differ here, so such angles take the full computation.
bool SameBits(Vec3 a, Vec3 b) {
  // Compared as bytes: the web build's standard library has no std::bit_cast.
  return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0 &&
         std::memcmp(&a.z, &b.z, sizeof a.z) == 0;
}

// Nearly every link of a chain is unturned or a figure turned round (a half turn about y): their
// matrices are worked out once, by the same function and so to the same bits, not with six sines
// and cosines at every link of every look-up.
Mat3 Rotation(Vec3 degrees) {
  static const Mat3 kNone = RotationFromEuler({0, 0, 0});
  static const Mat3 kRound = RotationFromEuler({0, 180, 0});
  if (SameBits(degrees, {0, 0, 0})) return kNone;
  if (SameBits(degrees, {0, 180, 0})) return kRound;
  return RotationFromEuler(degrees);
}

}  // namespace

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform : nullptr;
}

int Transform::childCount() const {
  return owner_->childCount();
}

Transform& Transform::GetChild(int index) const {
  return owner_->child(index).transform;
}

// Scale, then turn, then shift, then the same in the parent. Unturned at (5,0,0) with scale 2,
// local (1,0,0) becomes (7,0,0).
Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = Rotation(localEulerAngles) * Vec3::Scale(local, localScale) + localPosition;
  const Transform* up = parent();
  return up ? up->TransformPoint(p) : p;
}

// Undoes the outermost parent first; a rotation's transpose is its inverse. In the same example, 7
// - 5 = 2, times 1/2 gives 1.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const Transform* up = parent();
  const Vec3 inParent = up ? up->InverseTransformPoint(world) : world;
  const Vec3 unrotated = Transposed(Rotation(localEulerAngles)) * (inParent - localPosition);
  return {unrotated.x * SafeInverse(localScale.x), unrotated.y * SafeInverse(localScale.y),
          unrotated.z * SafeInverse(localScale.z)};
}

// localPosition is already in the parent's space, so the object's own turn and scale play no part.
Vec3 Transform::position() const {
  const Transform* up = parent();
  return up ? up->TransformPoint(localPosition) : localPosition;
}

void Transform::setPosition(Vec3 world) {
  const Transform* up = parent();
  localPosition = up ? up->InverseTransformPoint(world) : world;
  if (Scene* s = owner_->scene()) ++s->moves_;
}

// Angles are summed per axis, without wrapping; the setter subtracts the same sum.
Vec3 Transform::eulerAngles() const {
  const Transform* up = parent();
  return up ? up->eulerAngles() + localEulerAngles : localEulerAngles;
}

void Transform::setEulerAngles(Vec3 world) {
  const Transform* up = parent();
  localEulerAngles = up ? world - up->eulerAngles() : world;
}

Vec3 Transform::lossyScale() const {
  const Transform* up = parent();
  return up ? Vec3::Scale(up->lossyScale(), localScale) : localScale;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject& self = *owner_;
  GameObject* target = newParent ? &newParent->gameObject() : nullptr;
  if (target == self.parent()) return;
  if (target && target->IsChildOf(self))
    throw std::logic_error("cannot move " + self.name + " below its own descendant");
  if (target && target->scene() != self.scene())
    throw std::logic_error("cannot move " + self.name + " between a scene and a template");
  Scene* scene = self.scene();
  if (!target && !scene) throw std::logic_error("a template object has no top level to move to");

  // Read while the old parent chain still applies.
  const Vec3 worldPos = position();
  const Vec3 worldAngles = eulerAngles();
  std::unique_ptr<GameObject> held = self.Detach();
  if (!held) throw std::logic_error(self.name + " has no owner to move from");
  if (scene) scene->listenersValid_ = false;  // the tree's order changed
  if (target) {
    held->parent_ = target;
    target->children_.push_back(std::move(held));
  } else {
    scene->roots_.push_back(std::move(held));
  }
  // Runs after relinking, since both setters convert through the new parent. localScale is kept,
  // so the world scale may change.
  if (worldPositionStays) {
    setPosition(worldPos);
    setEulerAngles(worldAngles);
  }
}

}  // namespace engine
