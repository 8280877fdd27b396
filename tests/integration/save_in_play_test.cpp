// The save in the running game: written as dungeons start and end, and with the level a restart
// at home gives while the hero lies dead in a dungeon.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/combat/damage_request.h"
#include "game/interface/lose_window.h"
#include "game/interface/scene_refs.h"
#include "game/save/save_system.h"
#include "game/scene/game_scene.h"
#include "game/world/gen_portal_system.h"
#include "game/world/level.h"
#include "game/world/spawner_system.h"
#include "live_game.h"
#include "nrbf/file.h"
#include "nrbf/game_save.h"

namespace live {
namespace {

using game::Level;

class SaveInPlay : public LiveGame {
 protected:
  game::SaveSystem& Saves() const { return *dynamic_cast<game::SaveSystem*>(startup->_saveSystem); }
  Level& Generate(int portalLevel) {
    factory->portalLevel = portalLevel;
    auto& portal = *startup->systems->Find<game::GenPortalSystem>();
    portal.Generate();
    return *portal.lastLevel;
  }
  void KillHero() {
    game::Unit* hero = Hero();
    ASSERT_NE(hero, nullptr);
    game::CreateDamage(*startup->world, hero->entity, hero->entity, 1000000);
    Step();
    ASSERT_EQ(Hero(), nullptr);
  }
  void ClearPacks(Level& level) {
    auto& spawners = *startup->systems->Find<game::SpawnerSystem>();
    for (const auto& s : level.spawners)
      for (const ecs::Entity e : spawners.GetSpawnerUnits(*s))
        game::CreateDamage(*startup->world, Hero()->entity, e, 1000000);
    Step(2);
  }
  /// The portal level in the save file as it is now.
  static int SavedWave() {
    return nrbf::ReadGameSave(nrbf::ReadFileBytes(game::SaveSystem::GetFilePath())).wave;
  }
  /// The portal level a save made now stores.
  int SaveNow() {
    Saves().Save();
    return SavedWave();
  }
  static long SavesIn(const engine::log::Capture& log) {
    const std::vector<std::string> lines = log.Texts(engine::log::Level::kDebug);
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.starts_with("save gold: "); });
  }
};

TEST_F(SaveInPlay, WhileTheHeroLiesDeadInADungeonASaveHoldsTheLevelHisWayHomeLeaves) {
  // No revive left: the two seconds after the fall, then the way home.
  struct Case {
    int level, home;
  };
  for (const Case c : {Case{8, 3}, Case{7, 2}, Case{6, 1}, Case{2, 1}, Case{1, 1}}) {
    SCOPED_TRACE(c.level);
    Generate(c.level);
    Step(2);
    EXPECT_EQ(SaveNow(), c.level) << "the hero stands";
    factory->GetPlayerSo().reviveCount = 0;
    KillHero();
    EXPECT_EQ(SaveNow(), c.home);
    Step(60);
    EXPECT_EQ(SaveNow(), c.home) << "a second later";
    EXPECT_EQ(factory->portalLevel, c.level) << "the game itself is still in the dungeon";
    Step(70);
    ASSERT_NE(Hero(), nullptr) << "home";
    EXPECT_EQ(factory->portalLevel, c.home);
    EXPECT_EQ(SaveNow(), c.home) << "the way home costs once";
  }

  // A death at home costs nothing (the hero is back in the same frame).
  factory->portalLevel = 9;
  game::CreateDamage(*startup->world, Hero()->entity, Hero()->entity, 1000000);
  Step();
  EXPECT_EQ(SaveNow(), 9);
}

TEST_F(SaveInPlay, WhileTheDeathWindowShowsASaveHoldsTheWayHomesLevelAndARevivedHeroKeepsHis) {
  Step(100);  // a video is ready
  game::LoseWindow& window = *RefsOf(*startup).loseWindow;
  Generate(12);
  Step(2);
  KillHero();
  Step(125);
  ASSERT_TRUE(window.gameObject().activeSelf());
  EXPECT_EQ(SaveNow(), 7);
  ASSERT_TRUE(window.revive->gameObject().activeInHierarchy());
  Click(*window.revive);
  Step(60);
  EXPECT_EQ(SaveNow(), 7) << "while the video plays";
  Step(5 * 60 + 10);
  ASSERT_NE(Hero(), nullptr) << "revived";
  EXPECT_EQ(SaveNow(), 12);
}

TEST_F(SaveInPlay, ADungeonIsSavedAsItStartsAndAsItEnds) {
  engine::log::Capture log;
  Step(30);
  EXPECT_EQ(SavesIn(log), 0) << "the home location plays on";

  Level& first = Generate(9);
  Step();
  EXPECT_EQ(SavesIn(log), 1) << "the dungeon starts";
  EXPECT_EQ(SavedWave(), 9);
  Step(60);
  EXPECT_EQ(SavesIn(log), 1);

  ClearPacks(first);
  ASSERT_EQ(first.state, Level::FINISHED);
  Step();
  EXPECT_EQ(SavesIn(log), 2) << "cleared";
  EXPECT_EQ(SavedWave(), 10);
  Step(60);
  EXPECT_EQ(SavesIn(log), 2);

  // Through the portal, one level deeper, and a death there.
  Generate(10);
  Step();
  EXPECT_EQ(SavesIn(log), 3);
  Step(60);
  KillHero();
  Step();
  EXPECT_EQ(SavesIn(log), 4) << "lost";
  EXPECT_EQ(SavedWave(), 5);
  const nrbf::GameSave atTheEnd =
      nrbf::ReadGameSave(nrbf::ReadFileBytes(game::SaveSystem::GetFilePath()));
  Saves().Save();
  EXPECT_EQ(nrbf::ReadGameSave(nrbf::ReadFileBytes(game::SaveSystem::GetFilePath())), atTheEnd)
      << "what a save at that moment holds";
}

}  // namespace
}  // namespace live
