// The dungeon loop in the running game: generation, the two endings, the death flow with its
// revive, removal, and the map objects' distance rule.

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <typeindex>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/tilemap_walls.h"
#include "engine/services/ad_overlay.h"
#include "game/combat/bow_system.h"
#include "game/combat/damage_request.h"
#include "game/combat/sword_system.h"
#include "game/combat/unit_system.h"
#include "game/control/bot_system.h"
#include "game/control/player_system.h"
#include "game/corpses/corpse_system.h"
#include "game/figure/character_rig.h"
#include "game/frame/scene_component.h"
#include "game/hud/ui_system.h"
#include "game/interface/lose_window.h"
#include "game/interface/popup_system.h"
#include "game/interface/scene_refs.h"
#include "game/save/save_system.h"
#include "game/scene/game_scene.h"
#include "game/world/action_on_map_system.h"
#include "game/world/gen_portal_system.h"
#include "game/world/healer_system.h"
#include "game/world/level_system.h"
#include "game/world/show_button_if_player_system.h"
#include "game/world/spawner_system.h"
#include "game/world/teleport_system.h"
#include "live_game.h"

namespace live {
namespace {

using engine::Vec3;
using game::Level;

class Dungeon : public LiveGame {
 protected:
  game::GenPortalSystem& Portal() { return *startup->systems->Find<game::GenPortalSystem>(); }
  game::LevelSystem& Levels() { return *startup->systems->Find<game::LevelSystem>(); }
  Level& Generate(int portalLevel) {
    factory->portalLevel = portalLevel;
    Portal().Generate();
    return *Portal().lastLevel;
  }
  std::vector<Level*> Dungeons() {
    std::vector<Level*> out;
    for (Level* l : scene.FindObjectsOfType<Level>())
      if (l->isDungeon) out.push_back(l);
    return out;
  }
  // With a video ready, the hero falls in a new dungeon of `portalLevel`, and the death window
  // has shown.
  Level& DownInDungeon(int portalLevel) {
    Step(100);  // a video is ready
    Level& dungeon = Generate(portalLevel);
    Step(2);
    KillHero();
    Step(125);
    return dungeon;
  }
  void KillHero() {
    game::Unit* hero = Hero();
    ASSERT_NE(hero, nullptr);
    game::CreateDamage(*startup->world, hero->entity, hero->entity, 1000000);
    Step();
    ASSERT_EQ(Hero(), nullptr);
  }
  // Packs of a cleared dungeon: every unit of its spawners dies.
  void ClearPacks(Level& level) {
    for (const auto& s : level.spawners)
      for (const ecs::Entity e : spawnerSystem().GetSpawnerUnits(*s))
        game::CreateDamage(*startup->world, Hero()->entity, e, 1000000);
    Step(2);
  }
  game::SpawnerSystem& spawnerSystem() { return *startup->systems->Find<game::SpawnerSystem>(); }
};

// More levels do not simply mean more rooms: 5, 10 and 0 each give six, 3 gives three. The entry
// room has no spawner, so there is one fewer than rooms.
TEST_F(Dungeon, ThePortalLevelDecidesTheRoomsAndEveryPackIsOneKindOutsideTheEntryRoom) {
  struct Case {
    int level, rooms, spawners;
  };
  for (const Case c : {Case{5, 6, 5}, Case{10, 6, 5}, Case{3, 3, 2}, Case{0, 6, 5}}) {
    SCOPED_TRACE(c.level);
    // Must exist before Generate, because the room count is read from the debug log written there.
    engine::log::Capture log;
    Level& dungeon = Generate(c.level);
    // The closing comma ends the number, so that 6 does not also match 60.
    const std::string rooms = "Result tile count: " + std::to_string(c.rooms) +
                              ", stepCount: " + std::to_string(c.rooms) + ",";
    const auto lines = log.Texts(engine::log::Level::kDebug);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.starts_with(rooms); }));
    ASSERT_EQ(static_cast<int>(dungeon.spawners.size()), c.spawners);
    ASSERT_TRUE(dungeon.EnterPoint);
    const Vec3 enter = dungeon.EnterPoint->transform.position();
    EXPECT_EQ(Vec3::Distance(Hero()->go->transform.position(), enter), 0) << "the hero is in";
    for (const auto& s : dungeon.spawners) {
      EXPECT_EQ(s->minionIds, std::vector<std::string>{s->unitId});
      EXPECT_GE(Vec3::Distance(s->transform().position(), enter), 4) << "not in the entry room";
      EXPECT_FALSE(s->canRespawn);
      EXPECT_EQ(s->level, c.level);
    }
    // Generation leaves the hero one revive, whatever he had before.
    EXPECT_EQ(factory->GetPlayerSo().reviveCount, 1);
    Step(2);
    for (const auto& s : dungeon.spawners)
      EXPECT_FALSE(spawnerSystem().GetSpawnerUnits(*s).empty()) << "its pack stands";
    EXPECT_EQ(Dungeons().size(), 1u) << "the dungeon before goes";
  }
}

TEST_F(Dungeon, AClearedDungeonRaisesThePortalLevelOnceAndOpensBothWaysBesideTheHero) {
  Level& dungeon = Generate(4);
  Step(2);
  ClearPacks(dungeon);
  EXPECT_EQ(dungeon.state, Level::FINISHED);
  EXPECT_EQ(factory->portalLevel, 5);
  const Vec3 hero = factory->GetPlayerSo().lastPosition;
  EXPECT_EQ(RefsOf(*startup).genPortal->transform.position(), (hero + Vec3{-2, 0, 0}));
  EXPECT_EQ(RefsOf(*startup).teleportHome->transform.position(), (hero + Vec3{2, 0, 0}));
  Step(60);
  EXPECT_EQ(factory->portalLevel, 5) << "once";

  // The teleport home ends the dungeon: its walls, packs and spawners go, and every corpse in the
  // world, one lying at home too.
  auto* walls = dungeon.gameObject().GetBehaviour<engine::TilemapWalls>();
  ASSERT_NE(walls, nullptr);
  EXPECT_GT(walls->boxCount(), 0);
  auto& corpses = *startup->systems->Find<game::CorpseSystem>();
  const int left = FilterOf<game::CorpseComponent>().Count();  // the packs' own
  for (const Vec3 at : {hero, RefsOf(*startup).baseEnterPoint->transform.position()}) {
    game::Unit& slain = StandingMonster("slime", at);
    corpses.CreateCorpse(slain);
  }
  ASSERT_EQ(FilterOf<game::CorpseComponent>().Count(), left + 2);
  RefsOf(*startup).teleportHome->GetBehaviour<game::Teleport>()->Button->Click();
  Step(2);
  EXPECT_TRUE(Dungeons().empty());
  EXPECT_EQ(FilterOf<game::CorpseComponent>().Count(), 0);
  EXPECT_TRUE(scene.FindObjectsOfType<game::Corpse>().empty());
  EXPECT_EQ(Vec3::Distance(Hero()->go->transform.position(),
                           RefsOf(*startup).baseEnterPoint->transform.position()),
            0);
  EXPECT_EQ(RefsOf(*startup).genPortal->transform.position(), RefsOf(*startup).startGenPortalPos);
}

TEST_F(Dungeon, ADeathOffersOneReviveThenTheWayHomeLowersThePortalLevel) {
  Step(100);  // a video is ready
  game::LoseWindow& window = *RefsOf(*startup).loseWindow;
  Generate(8);
  Step(2);
  KillHero();
  Step(119);
  EXPECT_FALSE(window.gameObject().activeSelf()) << "nothing for two seconds";
  Step(2);
  ASSERT_TRUE(window.gameObject().activeSelf());
  EXPECT_EQ(factory->GetPlayerSo().reviveCount, 0);
  Step(2);
  ASSERT_TRUE(window.revive->gameObject().activeInHierarchy()) << "a video is ready";

  Click(*window.revive);
  Step(5 * 60 + 60);  // the whole video
  EXPECT_FALSE(window.gameObject().activeSelf());
  Step(3);
  ASSERT_NE(Hero(), nullptr) << "back where he fell";
  EXPECT_GT(factory->GetPlayerSo().reviveDefenseTimer, 0);
  EXPECT_EQ(Dungeons().size(), 1u) << "the dungeon goes on";
  // The shield over his head shows exactly while no hit can harm him.
  const auto shield = [&] { return Hero()->charRig.Get()->stun.Get(); };
  ASSERT_NE(shield(), nullptr);
  EXPECT_TRUE(shield()->activeInHierarchy());

  Step(5 * 60);  // the protection after a revive runs out
  EXPECT_LE(factory->GetPlayerSo().reviveDefenseTimer, 0);
  EXPECT_FALSE(shield()->activeInHierarchy());
  KillHero();
  Step(125);
  EXPECT_FALSE(window.gameObject().activeSelf()) << "no second revive";
  Step(3);
  ASSERT_NE(Hero(), nullptr) << "home again";
  EXPECT_EQ(factory->portalLevel, 3);
  EXPECT_TRUE(Dungeons().empty());
  EXPECT_EQ(Vec3::Distance(Hero()->go->transform.position(),
                           RefsOf(*startup).baseEnterPoint->transform.position()),
            0);
}

// A revive moves the hero's spawn point to where he fell; whichever way he then goes home, a
// death there brings him back at home, not at the place of a dungeon that is gone.
TEST_F(Dungeon, AfterAReviveEveryWayHomeBringsTheNextLifeBackAtHome) {
  enum class Way { kTeleport, kHudHome };
  for (const Way way : {Way::kTeleport, Way::kHudHome}) {
    SCOPED_TRACE(way == Way::kTeleport ? "by the teleport home" : "by the HUD's Home");
    Level& dungeon = DownInDungeon(3);
    game::LoseWindow& window = *RefsOf(*startup).loseWindow;
    ASSERT_TRUE(window.revive->gameObject().activeInHierarchy());
    Click(*window.revive);
    Step(5 * 60 + 60);  // the whole video
    ASSERT_NE(Hero(), nullptr) << "back where he fell";
    const Vec3 fell = Hero()->go->transform.position();
    if (way == Way::kTeleport) {
      ClearPacks(dungeon);
      ASSERT_EQ(dungeon.state, Level::FINISHED);
      RefsOf(*startup).teleportHome->GetBehaviour<game::Teleport>()->Button->Click();
    } else {
      Click(*RefsOf(*startup).home);
    }
    Step(2);
    ASSERT_TRUE(Dungeons().empty());
    Step(5 * 60);  // the protection after the revive runs out
    const ecs::Entity fallen = Hero()->entity;
    game::CreateDamage(*startup->world, fallen, fallen, 1000000);
    Step(3);
    ASSERT_NE(Hero(), nullptr) << "a death at home starts no death flow";
    ASSERT_NE(Hero()->entity, fallen) << "a new life";
    const Vec3 home = RefsOf(*startup).baseEnterPoint->transform.position();
    EXPECT_EQ(RefsOf(*startup).playerSpawner->transform.position(), home);
    // Physics may have nudged him off whoever stood on the point.
    EXPECT_LT(Vec3::Distance(Hero()->go->transform.position(), home), 1)
        << "not at " << fell.x << ", " << fell.y;
  }
}

TEST_F(Dungeon, TheHudsHomeCountsNothingForAFallenHeroAndIsTheDeathWindowsHomeOnceItShows) {
  Step(100);  // an interstitial is ready
  Generate(8);
  Step(2);
  KillHero();
  for (int press = 0; press < 5; ++press)
    Click(*RefsOf(*startup).home);  // within the two seconds before the death window
  EXPECT_EQ(game::UISystem::GoToHomeCount, 0);
  EXPECT_EQ(engine::services::AdOverlay::Showing(), nullptr) << "no interstitial for nothing";
  EXPECT_EQ(Dungeons().size(), 1u);
  EXPECT_EQ(factory->portalLevel, 8);

  Step(125);
  ASSERT_TRUE(RefsOf(*startup).loseWindow->gameObject().activeSelf());
  RefsOf(*startup)
      .home->Click();  // the window's shade covers it on screen; its action still answers
  EXPECT_FALSE(RefsOf(*startup).loseWindow->gameObject().activeSelf());
  EXPECT_EQ(factory->portalLevel, 3) << "the death window's way home";
  EXPECT_EQ(game::UISystem::GoToHomeCount, 0);
  Step(2);
  ASSERT_NE(Hero(), nullptr);
  EXPECT_TRUE(Dungeons().empty());
  EXPECT_LT(Vec3::Distance(Hero()->go->transform.position(),
                           RefsOf(*startup).baseEnterPoint->transform.position()),
            1);
}

// A revive asked for again while the next video loads, and then given up for the way home:
// nothing the player left behind plays over the home later.
TEST_F(Dungeon, GoingHomeFromTheDeathWindowWithdrawsTheReviveItAskedFor) {
  engine::log::Capture log;
  DownInDungeon(8);
  game::LoseWindow& window = *RefsOf(*startup).loseWindow;
  ASSERT_TRUE(window.revive->gameObject().activeInHierarchy());
  Click(*window.revive);
  engine::services::AdOverlay* video = engine::services::AdOverlay::Showing();
  ASSERT_NE(video, nullptr);
  Step(30);
  Click(*video->closeButton());  // given up early: the next video starts to load
  Step(2);
  ASSERT_TRUE(window.gameObject().activeSelf()) << "no reward, the window stays";
  ASSERT_TRUE(window.revive->gameObject().activeInHierarchy());
  Click(*window.revive);  // again, while the next video loads
  ASSERT_EQ(engine::services::AdOverlay::Showing(), nullptr) << "still loading";
  Click(*window.home);
  ASSERT_FALSE(window.gameObject().activeSelf());
  const int revives = startup->systems->Find<game::UISystem>()->revives;
  for (int frame = 0; frame < 10 * 60; ++frame) {
    Step();
    ASSERT_EQ(engine::services::AdOverlay::Showing(), nullptr) << "frame " << frame;
  }
  EXPECT_TRUE(log.Contains("ShowVideo: status: False")) << "the withdrawn revive hears no";
  EXPECT_EQ(startup->systems->Find<game::UISystem>()->revives, revives) << "no revive at home";
  const auto lines = log.Texts(engine::log::Level::kDebug);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Revive()"), 0);
  ASSERT_NE(Hero(), nullptr);
}

// The revive's video is reported as watched when it paid, not when it was asked for.
TEST_F(Dungeon, TheReviveIsReportedOnceItsVideoPaid) {
  auto revivesReported = [this] {
    int n = 0;
    for (const std::string& e : services->analytics.events())
      n += e.find(R"("event":"ad_reward","params":{"id":"revive"})") != std::string::npos;
    return n;
  };
  DownInDungeon(8);
  game::LoseWindow& window = *RefsOf(*startup).loseWindow;
  ASSERT_TRUE(window.revive->gameObject().activeInHierarchy());
  Click(*window.revive);
  ASSERT_NE(engine::services::AdOverlay::Showing(), nullptr);
  Step(30);
  Click(*engine::services::AdOverlay::Showing()->closeButton());
  Step(100);  // closed early, and the next video is ready
  EXPECT_EQ(revivesReported(), 0) << "closed early: nothing watched";
  Click(*window.revive);
  Step(5 * 60 + 60);
  ASSERT_NE(Hero(), nullptr);
  EXPECT_EQ(revivesReported(), 1);
}

TEST_F(Dungeon, TheWayHomeNeverTakesThePortalBelowOne) {
  // The lowest level a save can hold goes home to 1 as well, not wrapped round to the top.
  for (const int level : {3, std::numeric_limits<int>::min()}) {
    SCOPED_TRACE("portal level " + std::to_string(level));
    Generate(level);
    Step(2);
    factory->GetPlayerSo().reviveCount = 0;
    KillHero();
    Step(130);
    EXPECT_EQ(factory->portalLevel, 1);
  }
}

TEST_F(Dungeon, ClearingADungeonAtTheTopLevelKeepsItThere) {
  Level& dungeon = Generate(4);
  Step(2);
  factory->portalLevel = std::numeric_limits<int>::max();  // as a save may hold it
  ClearPacks(dungeon);
  EXPECT_EQ(dungeon.state, Level::FINISHED);
  EXPECT_EQ(factory->portalLevel, std::numeric_limits<int>::max());
}

TEST_F(Dungeon, AButtonShowsNearerThanThreeUnitsAndEPressesOnlyTheFirstInRange) {
  game::Unit& hero = *Hero();
  auto* show = startup->systems->Find<game::ShowButtonIfPlayerSystem>();
  auto& objects = *show->filter;
  ASSERT_GE(objects.Count(), 4);
  game::GenPortal& portal = *RefsOf(*startup).genPortal->GetBehaviour<game::GenPortal>();
  const Vec3 at = portal.transform().position();
  for (const auto& [dx, shown] : {std::pair{2.99f, true}, std::pair{3.0f, false}}) {
    hero.go->transform.setPosition(at + Vec3{0, 0, dx});  // height counts
    Step();
    EXPECT_EQ(portal.Button->gameObject().activeSelf(), shown) << dx;
  }
  // Two objects in reach: only the first in filter order answers E.
  std::vector<std::string> fired;
  std::vector<game::ShowButtonIfPlayer*> inReach;
  for (const int i : objects.Iterate()) {
    game::ShowButtonIfPlayer* o = objects.Get1(i).Value.Get();
    o->transform().setPosition(at + Vec3{0.5f * static_cast<float>(inReach.size()), 0, 0});
    engine::ui::Button& b = *o->Button;
    b.RemoveAllListeners();
    b.AddListener([&fired, name = o->name()] { fired.push_back(name); });
    inReach.push_back(o);
    if (inReach.size() == 2) break;
  }
  hero.go->transform.setPosition(at);
  Step();
  KeyUp(engine::Key::kE);
  Step();
  EXPECT_EQ(fired, std::vector<std::string>{inReach[0]->name()});
}

TEST_F(Dungeon, TheHealerHealsAfterAVideoAndCoolsDownForTenSeconds) {
  Step(100);  // a video is ready
  game::Healer& healer = *scene.FindObjectOfType<game::Healer>();
  game::Unit& hero = *Hero();
  hero.go->transform.setPosition(healer.transform().position());
  hero.curHp = 1;
  Step();
  ASSERT_TRUE(healer.Button->gameObject().activeSelf());
  healer.Button->Click();
  // The five-second video and 50 frames more. Less than a second of the ten-second cooldown can
  // have passed, hence a timer above 8.
  Step(5 * 60 + 50);
  EXPECT_EQ(hero.curHp, hero.MaxHp());
  EXPECT_GT(healer.timer, 8);
  EXPECT_FALSE(healer.Button->interactable);
  // Far beyond the three units at which the button would normally hide, so its staying visible
  // shows the freeze.
  hero.go->transform.setPosition(healer.transform().position() + Vec3{10, 0, 0});
  Step();
  EXPECT_TRUE(healer.Button->gameObject().activeSelf()) << "frozen while it cools down";
  EXPECT_NE(healer.label->text, "HEAL");
  Step(10 * 60);
  EXPECT_EQ(healer.label->text, "HEAL");
  EXPECT_TRUE(healer.Button->interactable);
  // The distance rule runs before the healer in a frame, so it acts on the end of the cooldown one
  // frame later.
  Step();
  EXPECT_FALSE(healer.Button->gameObject().activeSelf()) << "the distance rule again";
}

TEST_F(Dungeon, AnActionObjectFiresItsEventsThenPlaysItsSound) {
  engine::log::Capture log;
  const auto actions = scene.FindObjectsOfType<game::ActionOnMap>();
  ASSERT_EQ(actions.size(), 2u) << "the hero window's and the companion window's";
  for (game::ActionOnMap* action : actions) {
    ASSERT_FALSE(action->events.empty());
    Hero()->go->transform.setPosition(action->transform().position());
    Step();
    // After the step, so that sounds started while the hero arrives are not counted.
    audio.ClearStarted();
    // No step follows before the checks: the events and the sound both have to happen inside the
    // click.
    action->Button->Click();
    for (const std::string& e : action->events)
      EXPECT_TRUE(log.Contains("map event: " + e)) << e;
    ASSERT_EQ(audio.started().size(), 1u);
    EXPECT_EQ(audio.started()[0].clip, "collect_loot");
  }
}

// The systems in the order the frame runs them; a change here changes every frame.
TEST_F(Dungeon, ThePipelineRunsItsSystemsInTheirFixedOrder) {
  // Other tests lean on this order. The spawner comes after damage, so its kill requests wait a
  // frame, and the healer comes after the distance rule.
  const std::vector<std::type_index> expected = {
      typeid(game::FactorySystem),
      typeid(game::SaveSystem),
      typeid(game::PopupSystem),
      typeid(game::CorpseSystem),
      typeid(game::PlayerSystem),
      typeid(game::BotSystem),
      typeid(game::UnitSystem),
      typeid(game::BowSystem),
      typeid(game::SwordSystem),
      typeid(game::DamageSystem),
      typeid(game::LevelSystem),
      typeid(game::UISystem),
      typeid(game::ShowButtonIfPlayerSystem),
      typeid(game::TeleportSystem),
      typeid(game::GenPortalSystem),
      typeid(game::HealerSystem),
      typeid(game::ActionOnMapSystem),
      typeid(game::SpawnerSystem),
  };
  std::vector<std::type_index> actual;
  for (int i = 0; i < startup->systems->size(); ++i) {
    const ecs::System& system = startup->systems->at(i);  // clang warns of a call inside typeid
    // Applied to a reference to a polymorphic base, typeid gives the type of the actual system,
    // not ecs::System.
    actual.emplace_back(typeid(system));
  }
  // Whole lists are compared, so an added, missing or swapped system fails alike.
  EXPECT_EQ(actual, expected);
}

}  // namespace
}  // namespace live
