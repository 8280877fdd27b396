/*
 * Exercises how spawners make, lose and replace their packs, mostly through whole frames of the
 * running game. A typical test adds a spawner with AddSpawner, calls Frame() to let the pipeline
 * act on it, then reads the outcome through Pack(), Cleared() and the startSpawn and
 * restartSpawner flags. A pack is one leader plus minionsCount minions, so expected sizes are that
 * count plus one. The scan test needs no game at all, and the last test builds the scene itself
 * because its start must fail.
 */
#include "game/world/spawner_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/content_error.h"
#include "game/combat/damage_request.h"
#include "game/interface/scene_refs.h"
#include "game/scene/game_scene.h"
#include "world_fixture.h"

namespace game::testing {
namespace {

using SpawnerSystemTest = WorldFixture;

TEST(SpawnerScanPoints, CoverTheSquareFromMinusRadiusUpToButNotPlusRadius) {
  const struct {
    float radius;
    // The points form a grid with a step of 1 and 2 * radius points a side: radius 5 gives 10 x 10
    // = 100, and 1.5 gives offsets -1.5, -0.5 and 0.5, so 3 x 3 = 9. Radius 0 gives none.
    size_t count;
  } cases[] = {{5, 100}, {30, 3600}, {1.5f, 9}, {0, 0}};
  for (const auto& c : cases) {
    engine::GameObject go("spawner");
    go.transform.localPosition = {10, 20, 0};
    auto& s = go.AddBehaviour<Spawner>();
    s.radius = c.radius;
    const std::vector<engine::Vec3> points = s.ScanPoints();
    ASSERT_EQ(points.size(), c.count) << "radius " << c.radius;
    // front(), back() and points[1] need a filled vector, so the radius 0 case ends here.
    if (points.empty()) continue;
    // x-major: the first column runs up in y before x moves on.
    EXPECT_EQ(points.front().x, 10 - c.radius);
    EXPECT_EQ(points.front().y, 20 - c.radius);
    EXPECT_EQ(points[1].x, 10 - c.radius);
    // The upper edge is left out: with radius 5 around x = 10 the columns run from 5 to 14, never
    // 15.
    EXPECT_EQ(points.back().x, 10 + c.radius - 1);
    EXPECT_EQ(points.back().y, 20 + c.radius - 1);
    for (const engine::Vec3& p : points) {
      EXPECT_LT(p.x, 10 + c.radius);
      EXPECT_LT(p.y, 20 + c.radius);
    }
  }
}

TEST_F(SpawnerSystemTest, AnInactiveSpawnerNeverSpawnsAndNeverChangesCleared) {
  Spawner& asleep = AddSpawner({.name = "asleep", .canRespawn = true}, false);
  for (int i = 0; i < 3; ++i)
    Frame();
  EXPECT_TRUE(Pack(asleep).empty());
  EXPECT_FALSE(asleep.Cleared());
  EXPECT_TRUE(asleep.startSpawn) << "still waiting for its first pack";

  // A populated pack that dies while its spawner is off is not noticed until it is on again.
  Spawner& s = AddSpawner({.name = "watched", .minionsCount = 1});
  Frame();
  ASSERT_EQ(Pack(s).size(), 2u);
  s.gameObject().SetActive(false);
  // KillAll destroys the units directly, without damage requests, so the pack is already gone
  // before the next frame. The two frames that follow could notice it, but the spawner's object is
  // off.
  KillAll(s);
  Frame();
  Frame();
  EXPECT_FALSE(s.Cleared());
  s.gameObject().SetActive(true);
  Frame();
  EXPECT_TRUE(s.Cleared());
  EXPECT_TRUE(Pack(s).empty());
}

TEST_F(SpawnerSystemTest, OnlyTheFirstTwoMinionsOfAMonsterPackMayLeaveACorpse) {
  const struct {
    int minionsCount;
    std::vector<bool> marked;  // the minions, in creation order
  } cases[] = {{0, {}}, {1, {true}}, {5, {true, true, false, false, false}}};
  for (const auto& c : cases) {
    Spawner& s = AddSpawner({.name = "marks" + std::to_string(c.minionsCount),
                             .minionsCount = c.minionsCount,
                             .level = 3});
    Frame();
    // Pack sorts by the number at the end of each unit's name. The leader is made first, so it is
    // at the front and minion i is at i + 1.
    const UnitList pack = Pack(s);
    ASSERT_EQ(pack.size(), c.marked.size() + 1) << c.minionsCount;
    const Unit& leader = *pack.front();
    EXPECT_TRUE(leader.IsLeader());
    EXPECT_FALSE(leader.canCorpse()) << "the leader never leaves a corpse";
    EXPECT_EQ(leader.so->name, "man");
    EXPECT_EQ(leader.level(), 3);
    EXPECT_EQ(leader.go->transform.position(), s.transform().position());
    for (size_t i = 0; i < c.marked.size(); ++i) {
      const Unit& m = *pack[i + 1];
      EXPECT_EQ(m.canCorpse(), c.marked[i]) << c.minionsCount << " minions, minion " << i;
      EXPECT_EQ(m.Leader(), &leader);
      EXPECT_EQ(m.so->name, "slime");
      EXPECT_EQ(m.level(), 3);
    }
    EXPECT_FALSE(s.Cleared());
    EXPECT_FALSE(s.startSpawn);
  }
}

TEST_F(SpawnerSystemTest, TheHerosSpawnerMakesHimFromHisOwnDefinitionAndMarksNoMinion) {
  Spawner& heroSpawner = *RefsOf(*startup).playerSpawner->GetBehaviour<Spawner>();
  ASSERT_EQ(Pack(heroSpawner).size(), 1u);
  PlayerSo& so = factory->GetPlayerSo();
  // Copied by value before he dies, because `so` is a reference and would show a level changed by
  // the respawn as if it had been there all along.
  const int heroLevel = so.level;

  // He comes back at his spawner, here with followers at the spawner's level.
  heroSpawner.minionsCount = 3;
  heroSpawner.minionIds = {"hamster"};
  heroSpawner.level = 4;
  heroSpawner.transform().localPosition = {20, 20, 0};
  KillAll(heroSpawner);
  Frame();
  const UnitList pack = Pack(heroSpawner);
  ASSERT_EQ(pack.size(), 4u);
  const Unit& hero = *pack.front();
  EXPECT_TRUE(hero.entity.Has<PlayerComponent>());
  EXPECT_EQ(hero.so.get(), &so) << "the loaded definition, not a copy";
  EXPECT_EQ(hero.level(), heroLevel) << "the spawner's level is not the hero's";
  EXPECT_EQ(hero.go->transform.position(), (engine::Vec3{20, 20, 0}));
  for (size_t i = 1; i < pack.size(); ++i) {
    EXPECT_FALSE(pack[i]->canCorpse()) << "minion " << i;
    EXPECT_EQ(pack[i]->level(), 4);
    EXPECT_EQ(pack[i]->Leader(), &hero);
    EXPECT_EQ(pack[i]->team, 0) << "the hero's side";
  }
}

TEST_F(SpawnerSystemTest, APackWhoseLeaderDiesButMinionsLiveIsNotCleared) {
  Spawner& s = AddSpawner({.minionsCount = 2});
  Frame();
  const UnitList pack = Pack(s);
  ASSERT_EQ(pack.size(), 3u);
  // Only the leader goes, leaving two of three. The pointers in `pack` are from before this, so
  // the later count asks for a fresh Pack(s).
  unitSystem->DestroyUnit(pack.front()->entity);
  Frame();
  EXPECT_FALSE(s.Cleared());
  EXPECT_EQ(Pack(s).size(), 2u) << "no new pack while the old one lives";
}

TEST_F(SpawnerSystemTest, AWipedOutPackComesBackInTheSameRunOnlyIfItMayRespawn) {
  for (const bool canRespawn : {true, false}) {
    Spawner& s = AddSpawner(
        {.name = canRespawn ? "respawns" : "stays", .minionsCount = 1, .canRespawn = canRespawn});
    Frame();
    KillAll(s);
    // The first frame shows that wipe and respawn share one run; the second shows that the result
    // holds, with no further pack and no late respawn.
    for (int frame = 0; frame < 2; ++frame) {
      Frame();
      EXPECT_EQ(s.Cleared(), !canRespawn) << "canRespawn " << canRespawn << ", frame " << frame;
      EXPECT_EQ(Pack(s).size(), canRespawn ? 2u : 0u) << "canRespawn " << canRespawn;
    }
    if (canRespawn) continue;
    // Something starting it again brings the pack back once.
    s.startSpawn = true;
    Frame();
    EXPECT_FALSE(s.Cleared());
    EXPECT_EQ(Pack(s).size(), 2u);
  }
}

TEST_F(SpawnerSystemTest, RestartKillsThePackThroughDamageAndMayStartANewOneInTheSameRun) {
  for (const bool canRespawn : {true, false}) {
    Spawner& s = AddSpawner(
        {.name = canRespawn ? "restarts" : "ends", .minionsCount = 2, .canRespawn = canRespawn});
    Frame();
    const UnitList old = Pack(s);
    ASSERT_EQ(old.size(), 3u);
    // The old entities are noted before the restart, since afterwards Pack(s) may mix old and new
    // units of the same spawner.
    std::vector<ecs::Entity> oldEntities;
    for (const Unit* u : old)
      oldEntities.push_back(u->entity);

    s.restartSpawner = true;
    Frame();
    EXPECT_FALSE(s.restartSpawner);
    // One request per old unit, against itself, for more than it can take. The spawner runs last,
    // so the requests wait for the next damage run.
    auto& requests = startup->world->GetFilter<ecs::Filter<ecs::Inc<DamageRequest>>>();
    int found = 0;
    for (const int i : requests.Iterate()) {
      const DamageRequest& r = requests.Get1(i);
      // The filter covers the whole world, so requests that concern units outside this pack are
      // skipped.
      if (std::find(oldEntities.begin(), oldEntities.end(), r.defender) == oldEntities.end())
        continue;
      ++found;
      EXPECT_EQ(r.attacker, r.defender);
      EXPECT_EQ(r.damage, UnitOf(r.defender).MaxHp() + 1);
    }
    EXPECT_EQ(found, 3) << "canRespawn " << canRespawn;
    EXPECT_EQ(s.Cleared(), !canRespawn) << "the pack counts as gone at once";
    // The old three still live until the damage run, hence 3 + 3 = 6 or just 3. Cleared() can
    // therefore be true while units of the spawner are still alive.
    EXPECT_EQ(Pack(s).size(), canRespawn ? 6u : 3u) << "a new pack beside the dying one";
  }
}

TEST_F(SpawnerSystemTest, ARestartedPackDiesInTheNextDamageRunAndOnlyTheNewOneStays) {
  Spawner& s = AddSpawner({.minionsCount = 2, .canRespawn = true});
  Frame();
  // Entities rather than Unit pointers, because IsAlive() is asked after the units have died.
  std::vector<ecs::Entity> old;
  for (const Unit* u : Pack(s))
    old.push_back(u->entity);
  s.restartSpawner = true;
  Frame();  // the requests and the new pack
  Frame();  // the damage run
  for (const ecs::Entity e : old)
    EXPECT_FALSE(e.IsAlive());
  // The old pack's death in this frame must not count as a wipe, as the new leader and his two
  // minions are alive.
  EXPECT_EQ(Pack(s).size(), 3u) << "the new pack, and no third one";
  EXPECT_FALSE(s.Cleared());
}

TEST_F(SpawnerSystemTest, DestroySpawnerEndsItsUnitsItsObjectAndItsEntity) {
  Spawner& s = AddSpawner({.minionsCount = 2});
  Frame();
  ASSERT_EQ(Pack(s).size(), 3u);
  const ecs::Entity e = s.entity;
  const engine::Ref<Spawner> ref = &s;
  spawnerSystem->DestroySpawner(e);
  EXPECT_FALSE(e.IsAlive());
  // `s` can still be read here: the entity ends at once, but the scene object lasts until the end
  // of the frame.
  EXPECT_TRUE(Pack(s).empty());
  Frame();
  EXPECT_FALSE(ref) << "its scene object went at the end of the frame";
}

TEST_F(SpawnerSystemTest, ASpawnerNamingAnUnknownKindStopsItsLevelsRegistration) {
  const struct {
    std::string unitId;
    std::vector<std::string> minionIds;
    std::string unknown;  // empty: registers
  } cases[] = {
      {"ghost", {"man"}, "ghost"},
      {"man", {"man", "gohst"}, "gohst"},
      {"player", {"man"}, ""},  // the hero's own definition
      {"hedgehog_dark", {"slime_red", "bee"}, ""},
  };
  for (const auto& c : cases) {
    const SpawnerSpec spec{
        .name = "camp_" + c.unitId, .unitId = c.unitId, .minionIds = c.minionIds};
    if (c.unknown.empty()) {
      Spawner* s = nullptr;
      EXPECT_NO_THROW(s = &AddSpawner(spec)) << c.unitId;
      if (s) spawnerSystem->DestroySpawner(s->entity);  // no second hero
      continue;
    }
    // Caught by hand rather than with EXPECT_THROW, because the message must name the map file,
    // the spawner and the unknown kind.
    try {
      AddSpawner(spec);
      ADD_FAILURE() << c.unknown << " was accepted";
    } catch (const engine::ContentError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("test.tmj"), std::string::npos) << what;
      EXPECT_NE(what.find("\"camp_" + c.unitId + "\""), std::string::npos) << what;
      EXPECT_NE(what.find("\"" + c.unknown + "\""), std::string::npos) << what;
    }
  }
}

// A map whose spawner names a kind that does not exist stops the start, before any pack appears.
class BrokenSpawnerStart : public WorldFixture {
 protected:
  // Left empty so that the test can place its broken level between building the scene and the
  // first frame.
  void SetUp() override {}
};

TEST_F(BrokenSpawnerStart, StopsAtTheFirstFrameWithTheSpawnerAndTheMap) {
  Build();
  engine::GameObject& broken = scene.CreateObject("broken");
  // Kept off while it is put together, so unitId and mapFile are set before the level becomes
  // active.
  broken.SetActive(false);
  auto& s = broken.AddChild("cave").AddBehaviour<Spawner>();
  s.unitId = "dragon";
  broken.AddBehaviour<Level>().mapFile = "maps/broken.tmj";
  broken.SetActive(true);
  try {
    Frame();
    ADD_FAILURE() << "the start went on";
  } catch (const engine::ContentError& e) {
    EXPECT_STREQ(e.what(),
                 "[maps/broken.tmj] spawner \"cave\": unitId \"dragon\" names no unit definition");
  }
}

}  // namespace
}  // namespace game::testing
