#include "game/world/spawner.h"

#include "engine/scene/transform.h"

namespace game {

void Spawner::Awake() {
  if (minionIds.empty()) minionIds = {"man", "hamster"};
}

engine::Vec2 Spawner::RandomPoint() const {
  const engine::Vec3 p = transform().position();
  return {p.x, p.y};
}

std::vector<engine::Vec3> Spawner::ScanPoints() const {
  const engine::Vec3 p = transform().position();
  std::vector<engine::Vec3> points;
  // The radius is read at every comparison and the steps accumulate, as a float loop does.
  for (float dx = -radius; dx < radius; dx += 1.0f)
    for (float dy = -radius; dy < radius; dy += 1.0f)
      points.push_back({p.x + dx, p.y + dy, p.z});
  return points;
}

}  // namespace game
