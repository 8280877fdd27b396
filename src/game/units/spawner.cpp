/*
 * Supplies default minion kinds when a spawner has none, gives the leader's starting point and
 * gathers the wander grid into a list.
 */
#include "game/units/spawner.h"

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
  std::vector<engine::Vec3> points;
  ForEachScanPoint([&](engine::Vec3 point) { points.push_back(point); });
  return points;
}

}  // namespace game
