#pragma once
// The game scene built from our content with the home location in it, started headless in a
// data folder of its own (so no save is found), and stepped in the frame loop's order. Spawners
// of a test's own stand in a level of their own, far from the home location's packs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../factory/factory_fixture.h"
#include "engine/audio/silent_audio_device.h"
#include "engine/core/random.h"
#include "engine/core/storage.h"
#include "engine/core/time.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/scene.h"
#include "game/combat/unit_system.h"
#include "game/factory/factory_system.h"
#include "game/frame/ecs_startup.h"
#include "game/scene/game_scene.h"
#include "game/world/level.h"
#include "game/world/level_system.h"
#include "game/world/spawner_system.h"
#include "support/test_data_root.h"

namespace game::testing {

/// What a test's own spawner is made of.
struct SpawnerSpec {
  std::string name = "pack";
  std::string unitId = "man";
  int minionsCount = 0;
  std::vector<std::string> minionIds{"slime"};
  bool canRespawn = false;
  int level = 1;
};

class WorldFixture : public testsupport::TestDataRoot, public SceneFixture {
 protected:
  void SetUp() override {
    Build();
    Start();
  }

  /// The game scene as a new game builds it, the home location included.
  void Build() { BuildScene("maps/home.tmj"); }
  /// The first frame: the pipeline is built, levels register, the first packs appear.
  void Start() {
    Frame();
    factory = startup->_factorySystem;
    spawnerSystem = startup->systems->Find<SpawnerSystem>();
    levelSystem = startup->systems->Find<LevelSystem>();
    unitSystem = startup->systems->Find<UnitSystem>();
  }

  /// A level at x = 200 with one spawner, registered with the level system; `active` false
  /// switches the spawner's object off before it registers.
  Spawner& AddSpawner(const SpawnerSpec& spec, bool active = true) {
    engine::GameObject& levelObject = scene.CreateObject("test_level");
    levelObject.SetActive(false);
    levelObject.transform.localPosition = {200.0f + 30.0f * static_cast<float>(testLevels_++), 200,
                                           0};
    engine::GameObject& go = levelObject.AddChild(spec.name);
    auto& s = go.AddBehaviour<Spawner>();
    s.unitId = spec.unitId;
    s.minionsCount = spec.minionsCount;
    s.minionIds = spec.minionIds;
    s.canRespawn = spec.canRespawn;
    s.level = spec.level;
    s.radius = 5;
    auto& level = levelObject.AddBehaviour<Level>();
    level.mapFile = "test.tmj";
    levelObject.SetActive(true);
    go.SetActive(active);
    levelSystem->CreateLevelEntity(level);
    return s;
  }

  /// The spawner's units in creation order (their names end in the running number).
  UnitList Pack(const Spawner& s) {
    UnitList out;
    for (const ecs::Entity e : spawnerSystem->GetSpawnerUnits(s))
      out.push_back(&UnitOf(e));
    std::sort(out.begin(), out.end(),
              [](const Unit* a, const Unit* b) { return CreationNumber(*a) < CreationNumber(*b); });
    return out;
  }
  static int CreationNumber(const Unit& u) {
    const std::string& name = u.go->name;
    size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
      --digits;
    return std::stoi(name.substr(digits));
  }
  void KillAll(const Spawner& s) {
    for (const ecs::Entity e : spawnerSystem->GetSpawnerUnits(s))
      unitSystem->DestroyUnit(e);
  }

  FactorySystem* factory = nullptr;
  SpawnerSystem* spawnerSystem = nullptr;
  LevelSystem* levelSystem = nullptr;
  UnitSystem* unitSystem = nullptr;

 private:
  int testLevels_ = 0;
};

}  // namespace game::testing
