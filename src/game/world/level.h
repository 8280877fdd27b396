#pragma once
// One location of the world: a grid with its tile maps (land, walls, water, fog), the spawners
// placed below it, a difficulty level and a small state. The home location stands in the scene
// from the start; dungeons are made from a level template. The level system registers levels and
// their spawners.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/tilemap/tile.h"
#include "engine/tilemap/tilemap.h"
#include "game/units/spawner.h"
#include "game/world/teleport.h"

namespace game {

class Level : public engine::BehaviourOf<Level> {
 public:
  static constexpr int PLAYING = 0;
  static constexpr int FINISHED = 1;
  static constexpr int WAIT_PLAYER_SPAWN = 2;

  // Level data: the tiles the tools paint and the layers they paint on. `fog` may be absent.
  engine::TileRef waterTile;
  engine::TileRef wallTile;
  engine::TileRef landTile;
  engine::Ref<engine::Tilemap> waterSource;
  /// Its used cells give the level's extent.
  engine::Ref<engine::Tilemap> landSource;
  engine::Ref<engine::Tilemap> walls;
  engine::Ref<engine::Tilemap> fog;
  engine::TileRef fogTile;

  /// A generated dungeon; false for the home location.
  bool isDungeon = false;
  /// Difficulty of the level's packs.
  int level = 1;
  /// Removed at the level system's next run.
  bool canBeDestroyed = false;
  int state = PLAYING;
  /// The spawners below the level's object, in child order, collected when it is created; the
  /// dungeon generator adds its own afterwards.
  std::vector<engine::Ref<Spawner>> spawners;
  /// The teleports below the level's object, in child order; each knows its level.
  std::vector<engine::Ref<Teleport>> teleports;
  /// Where the hero enters the level; none for a level that is not entered through a teleport.
  engine::Ref<engine::GameObject> EnterPoint;
  /// The map file the level was built from, for content errors about it.
  std::string mapFile;

  /// Sets the level of the level and of every spawner; a dungeon's packs never respawn.
  void SetLevel(int val);
  /// Every spawner is cleared (true for none).
  [[nodiscard]] bool SpawnersCleared() const;
  /// Every spawner creates its pack at the spawners' next run.
  void StartSpawners();

  // Tile-map tools; cells with z = 0, bounds from the compressed land layer.
  /// Water on every cell of the land's box, widened by waterPad, that holds no land.
  void FillWater();
  /// Fog over every land cell; nothing without a fog layer.
  void FillFog();
  /// Clears the fog of the cell holding the world position.
  void UpdateFog(engine::Vec3 position);
  /// Empties every tile map below the level's object.
  void ClearAllTilemaps();

 protected:
  void Awake() override;
  void OnCloned(const engine::CloneMap& map) override;

 private:
  int waterPad = 5;
};

}  // namespace game
