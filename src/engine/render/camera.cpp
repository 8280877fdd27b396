/*
 * Converts between world units and canvas pixels around the camera's position, picks the camera of
 * a scene, and moves a camera object onto its target. Both conversions share one scale, taken from
 * the canvas height, so a wider canvas shows more world.
 */
#include "engine/render/camera.h"

#include "engine/core/time.h"
#include "engine/scene/scene.h"

namespace engine {

Camera* Camera::Main(const Scene& scene) {
  for (Behaviour* b : scene.Registered<Camera>())
    if (!b->destroyed() && !b->gameObject().destroyed() && b->gameObject().activeInHierarchy())
      return static_cast<Camera*>(b);
  return nullptr;
}

Vec2 Camera::WorldToScreen(Vec3 world, Vec2 screen) const {
  const Vec3 eye = transform().position();
  const float ppu = PixelsPerUnit(screen);
  // With a 320x180 canvas and size 6 the scale is 180 / 12 = 15, so a point 2 units right of the
  // eye lands at x = 160 + 30 = 190.
  return {screen.x * 0.5f + (world.x - eye.x) * ppu, screen.y * 0.5f + (world.y - eye.y) * ppu};
}

Vec3 Camera::ScreenToWorld(Vec2 point, Vec2 screen) const {
  const Vec3 eye = transform().position();
  const float ppu = PixelsPerUnit(screen);
  return {eye.x + (point.x - screen.x * 0.5f) / ppu, eye.y + (point.y - screen.y * 0.5f) / ppu, 0};
}

Bounds Camera::ViewBounds(Vec2 screen) const {
  const Vec3 eye = transform().position();
  const float halfW = orthographicSize * screen.x / screen.y;
  return {{eye.x, eye.y, 0}, {halfW, orthographicSize, 0}};
}

void FollowCamera::LateUpdate() {
  // Runs before the hold check, so the lens size changes even while the view is held.
  if (Camera* cam = gameObject().GetBehaviour<Camera>()) cam->orthographicSize = orthographicSize;
  if (hold > 0) {
    hold -= Time::deltaTime();
    return;
  }
  if (!Follow) return;
  const Vec3 target = Follow->transform.position();
  const Vec3 here = transform().position();
  // Keeps the camera's own z.
  transform().setPosition({target.x, target.y, here.z});
}

}  // namespace engine
