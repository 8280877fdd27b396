#pragma once
// The real game scene and pipeline, stepped in the frame loop's order with the real input path:
// input is aged, the frame's events are fed, the event system answers its pointer-over test, then
// the pipeline runs and the animators advance. The scene has no home location: only the units a
// test makes take part.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../factory/factory_fixture.h"
#include "engine/anim/animator.h"
#include "engine/core/storage.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "game/combat/unit_system.h"
#include "game/control/bot_system.h"
#include "game/control/player_system.h"
#include "game/figure/improved_animator.h"
#include "game/units/spawner.h"

namespace game::testing {

// A data folder of the test's own and a clean input state, both before the scene starts.
struct ControllersEnvironment {
  ControllersEnvironment() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string("pw_controllers_") + info->test_suite_name() + "_" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    root = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(root);
    engine::Storage::SetRoot(root);
    engine::Input::Reset();
  }
  ~ControllersEnvironment() {
    engine::Input::Reset();
    engine::Storage::SetRoot({});
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
};

class ControllersFixture : public ControllersEnvironment, public GameFixture {
 protected:
  static constexpr engine::Vec3 kArena{-700, 700, 0};

  ControllersFixture()
      : units(*startup->systems->Find<UnitSystem>()),
        bots(*startup->systems->Find<BotSystem>()),
        player(*startup->systems->Find<PlayerSystem>()) {}

  /// One frame as the frame loop runs it; `feed` plays the platform's events of the frame.
  void Step(const std::function<void()>& feed = {}) {
    engine::Time::BeginFrame(engine::Time::kFixedStep);
    engine::Input::BeginFrame();
    if (feed) feed();
    engine::ui::EventSystem::Process(scene, {540, 960}, engine::Camera::Main(scene));
    scene.Update();
    engine::AdvanceAnimators(scene, engine::Time::deltaTime());
    scene.LateUpdate();
    scene.FlushDestroyed();
  }

  /// A monster of `id` at `at`; `rules` false takes its bot rules away, so it only stands.
  Unit& Mon(const char* id, engine::Vec3 at, int team = 1, bool rules = true) {
    const ecs::Entity e = factory->CreateMon(id, 1);
    if (!rules) e.Del<BotComponent>();
    Unit& u = UnitOf(e);
    u.go->transform.setPosition(at);
    u.team = team;
    return u;
  }
  Unit& Minion(Unit& leader, engine::Vec3 at) {
    Unit& u = factory->CreateMinion("man", leader, 1);
    u.go->transform.setPosition(at);
    return u;
  }
  /// The hero the scene made, or a new one; moved to `at`.
  Unit& Hero(engine::Vec3 at = kArena) {
    auto& heroes =
        startup->world->GetFilter<ecs::Filter<ecs::Inc<PlayerComponent, UnitComponent>>>();
    Unit& u = heroes.Count() > 0 ? heroes.Get2(0).value : UnitOf(factory->CreatePlayer("player"));
    u.go->transform.setPosition(at);
    return u;
  }
  Spawner& MakeSpawner(engine::Vec3 at, float radius) {
    engine::GameObject& go = scene.CreateObject("test spawner");
    go.transform.setPosition(at);
    auto& s = go.AddBehaviour<Spawner>();
    s.radius = radius;
    return s;
  }
  static BotComponent& BotOf(const Unit& u) { return u.entity.Get<BotComponent>(); }
  static void Tough(Unit& u) {
    u.status().AddStat(StatId::hp, 1000000);
    u.SetMaxHp();
  }
  static engine::Vec3 At(const Unit& u) { return u.go->transform.position(); }
  static float Yaw(const Unit& u) { return u.go->transform.GetChild(0).localEulerAngles.y; }
  static bool AttackPlays(const Unit& u) { return u.animator->AttackPlaying(); }

  /// The move wish that the unit system turned into velocity in the last frame, recovered from
  /// the velocity before and after it (the blend closes a tenth of the gap per frame).
  struct WishProbe {
    const Unit& u;
    engine::Vec2 before;
    explicit WishProbe(const Unit& unit) : u(unit), before(unit.body->velocity()) {}
    [[nodiscard]] engine::Vec2 Wish() const {
      const engine::Vec2 wanted =
          before + (u.body->velocity() - before) / UnitSystem::kVelocityBlend;
      return wanted / (u.MveSpd() / UnitSystem::kSpeedDivisor);
    }
  };
  engine::Vec2 WishOf(const Unit& u, const std::function<void()>& feed = {}) {
    const WishProbe probe(u);
    Step(feed);
    return probe.Wish();
  }

  UnitSystem& units;
  BotSystem& bots;
  PlayerSystem& player;
};

inline void ExpectNear(engine::Vec2 actual, engine::Vec2 expected, const std::string& what,
                       float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

}  // namespace game::testing
