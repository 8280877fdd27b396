#include "game/frame/scene_extensions.h"
#include "engine/core/portable_math.h"

#include "engine/render/renderer.h"

namespace game {

using engine::Bounds;
using engine::Vec3;

Vec3 SceneExtensions::RandomVector3(float x, float y, float z) {
  // Separate statements: the draws must come in the order x, y, z.
  const float rx = engine::Random::Range(-x, x);
  const float ry = engine::Random::Range(-y, y);
  const float rz = engine::Random::Range(-z, z);
  return {rx, ry, rz};
}

engine::Vec2 SceneExtensions::Rotate(engine::Vec2 v, float degrees) {
  const float a = degrees * engine::kDeg2Rad;
  const float c = engine::Cos(a), s = engine::Sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vec3 SceneExtensions::Rotate(Vec3 v, float degrees) {
  const engine::Vec2 r = Rotate(engine::Vec2{v.x, v.y}, degrees);
  return {r.x, r.y, 0};
}

Vec3 SceneExtensions::RotatePointAroundPivot(Vec3 point, Vec3 pivot, Vec3 angles) {
  return pivot + engine::RotationFromEuler(angles) * (point - pivot);
}

void SceneExtensions::CalcBounds(const engine::GameObject& go, Bounds& outBounds) {
  const Vec3 origin = go.transform.position();
  for (const engine::Renderer* r : go.GetBehavioursInChildren<engine::Renderer>(true)) {
    Bounds b = r->bounds();
    b.center -= origin;
    outBounds.Encapsulate(b);
  }
}

Bounds SceneExtensions::CalcBounds(const engine::GameObject& go) {
  Bounds b{};
  CalcBounds(go, b);
  return b;
}

void SceneExtensions::Clear(engine::Transform& transform) {
  for (int i = 0; i < transform.childCount(); ++i)
    transform.GetChild(i).gameObject().Destroy();
}

void SceneExtensions::FitIconOnSlot(engine::ui::Image& icon, const engine::ui::Image& back,
                                    float deltaScale) {
  static_cast<void>(back);  // the slot's size does not enter: every icon gets the same height
  if (!icon.sprite) return;
  const float h = icon.sprite->bounds().extents.y * 2;
  // An empty sprite has no height to fit; leave its scale rather than make it infinite.
  if (h <= 0) return;
  SetScale(icon.transform(), deltaScale / h);
}

EntityProvider& SceneExtensions::GetEntity(engine::GameObject& go) {
  if (auto* link = go.GetBehaviour<EntityProvider>()) return *link;
  return go.AddBehaviour<EntityProvider>();
}

}  // namespace game
