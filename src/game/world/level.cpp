/*
 * Gathers a location's spawners and teleports, passes level-wide settings to the spawners and
 * paints the tile layers. Awake fills the list that SetLevel, SpawnersCleared and StartSpawners
 * walk. FillWater and FillFog read the land layer, so the land must be in place before either
 * runs.
 */
#include "game/world/level.h"

#include <algorithm>

namespace game {

void Level::Awake() {
  // OnCloned does not remap the two lists; they are rebuilt here from this object's own children.
  spawners.clear();
  for (Spawner* s : gameObject().GetBehavioursInChildren<Spawner>())
    spawners.emplace_back(s);
  teleports.clear();
  for (Teleport* t : gameObject().GetBehavioursInChildren<Teleport>()) {
    teleports.emplace_back(t);
    t->level = this;
  }
}

void Level::OnCloned(const engine::CloneMap& map) {
  // A copy of a level (a dungeon from its template) paints its own layers.
  map.Remap(waterSource);
  map.Remap(landSource);
  map.Remap(walls);
  map.Remap(fog);
  map.Remap(EnterPoint);
}

void Level::SetLevel(int val) {
  level = val;
  for (const engine::Ref<Spawner>& ref : spawners) {
    Spawner* s = ref.Get();
    if (s == nullptr) continue;
    s->level = val;
    // Respawning is only switched off here; outside a dungeon each spawner keeps its own setting.
    if (isDungeon) s->canRespawn = false;
  }
}

bool Level::SpawnersCleared() const {
  return std::all_of(spawners.begin(), spawners.end(), [](const engine::Ref<Spawner>& s) {
    // A spawner that no longer exists counts as cleared, so it cannot hold the level up.
    return s.Get() == nullptr || s->Cleared();
  });
}

void Level::StartSpawners() {
  for (const engine::Ref<Spawner>& s : spawners)
    if (s) s->startSpawn = true;
}

void Level::FillWater() {
  engine::Tilemap& water = *waterSource;
  engine::Tilemap& land = *landSource;
  water.ClearAllTiles();
  land.CompressBounds();
  const engine::CellBounds b = land.cellBounds();
  // xMax is exclusive: land on cells 0 to 9 has xMax 10, so with a pad of 5 water covers -5 to 14.
  for (int x = b.xMin() - waterPad; x < b.xMax() + waterPad; ++x)
    for (int y = b.yMin() - waterPad; y < b.yMax() + waterPad; ++y)
      if (!land.HasTile({x, y, 0})) water.SetTile({x, y, 0}, waterTile);
}

void Level::FillFog() {
  engine::Tilemap* fogMap = fog.Get();
  if (fogMap == nullptr) return;
  engine::Tilemap& land = *landSource;
  land.CompressBounds();
  const engine::CellBounds b = land.cellBounds();
  for (int x = b.xMin(); x < b.xMax(); ++x)
    for (int y = b.yMin(); y < b.yMax(); ++y)
      if (land.HasTile({x, y, 0})) fogMap->SetTile({x, y, 0}, fogTile);
}

void Level::UpdateFog(engine::Vec3 position) {
  engine::Tilemap* fogMap = fog.Get();
  if (fogMap == nullptr) return;
  engine::Vec3Int cell = fogMap->WorldToCell(position);
  // The fog is painted at z = 0, so the cell is forced there whatever the position's z.
  cell.z = 0;
  fogMap->SetTile(cell, nullptr);
}

void Level::ClearAllTilemaps() {
  for (engine::Tilemap* map : gameObject().GetBehavioursInChildren<engine::Tilemap>(true))
    map->ClearAllTiles();
}

}  // namespace game
