/*
 * Measures a sprite in the world by transforming the four corners of its local box and growing an
 * axis-aligned box around them, so turned sprites stay enclosed.
 */
#include "engine/render/renderer.h"

#include <algorithm>

namespace engine {

Bounds SpriteRenderer::bounds() const {
  const Transform& t = transform();
  if (!sprite) return {t.position(), {}};
  const Bounds local = sprite->bounds();
  const Vec3 lo = local.min(), hi = local.max();
  Bounds world{t.TransformPoint(lo), {}};
  for (const Vec3& corner : {Vec3{hi.x, lo.y, 0}, Vec3{lo.x, hi.y, 0}, Vec3{hi.x, hi.y, 0}})
    world.Encapsulate({t.TransformPoint(corner), {}});
  return world;
}

}  // namespace engine
