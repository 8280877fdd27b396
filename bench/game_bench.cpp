// The game as it runs headless: a whole simulated frame of the stress dungeon, the same frame
// drawn, the bare physics of the same bodies, the target search of every unit with the grid and
// with the full scan, and start-up to the first frame.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/options.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/storage.h"
#include "engine/physics/physics_world.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/window.h"
#include "engine/scene/game_object.h"
#include "game/combat/unit_system.h"
#include "game/frame/ecs_startup.h"
#include "game/scene/game_scene.h"
#include "game/scene/stress_map.h"

namespace {

const std::filesystem::path kContent = PACKWARDEN_CONTENT;

// A game with an empty data folder of its own; `units` monsters in packs of `packSize` in the
// stress dungeon, or the home location when 0. Headless unless `drawn`: then it draws every frame
// in a phone-sized window of SDL's software renderer on the dummy video driver.
class Game {
 public:
  explicit Game(int units, game::TargetSearch targets = game::TargetSearch::indexed,
                int packSize = 10, bool drawn = false) {
    engine::log::SetConsoleLevel(engine::log::Level::kOff);
    data_ = std::filesystem::temp_directory_path() / "packwarden-bench";
    std::filesystem::remove_all(data_);
    engine::Storage::SetRoot(data_);
    engine::Random::InitState(1);
    options_.headless = !drawn;
    audio_ = engine::OpenAudioDevice(true);
    if (drawn) {
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_RENDER_DRIVER", "software", 1);
      window_ = engine::Window::Open("bench", 540, 960);
    }
    scene_.emplace("Game");
    scene_->MakeActive();
    physics_.emplace(*scene_);
    sprites_.LoadFolder(kContent / "sprites", window_.get());
    game::SceneContext context{kContent, *audio_, sprites_};
    context.targets = targets;
    if (units > 0) {
      map_ = game::MakeStressMap(engine::LoadTiledMap(kContent / context.homeMap, kContent),
                                 game::MonsterKinds(kContent), units, packSize);
      context.homeLevel = &*map_;
    }
    startup_ = &game::BuildGameScene(*scene_, context);
    loop_.emplace(options_, *scene_, window_.get(), audio_.get());
  }
  ~Game() {
    loop_.reset();
    physics_.reset();
    scene_.reset();
    window_.reset();
    std::filesystem::remove_all(data_);
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  void Frame() { loop_->Step(); }
  [[nodiscard]] double simulationMs() const { return loop_->lastSimulationMs(); }
  [[nodiscard]] double frameMs() const { return loop_->lastFrameMs(); }
  [[nodiscard]] const b2World& world() const { return physics_->box2d(); }
  [[nodiscard]] game::UnitSystem& units() const {
    return *startup_->systems->Find<game::UnitSystem>();
  }

 private:
  std::filesystem::path data_;
  app::Options options_;
  std::unique_ptr<engine::AudioDevice> audio_;
  std::unique_ptr<engine::Window> window_;
  std::optional<engine::Scene> scene_;
  std::optional<engine::PhysicsWorld> physics_;
  engine::SpriteLibrary sprites_;
  std::optional<engine::TiledMap> map_;
  game::EcsStartup* startup_ = nullptr;
  std::optional<app::FrameLoop> loop_;
};

// The crowds settle as they play, so a frame costs more early than late: each frame benchmark
// runs a fixed stretch of frames, the same in every run, rather than as many as the clock allows.

// One frame of the stress dungeon, everything but drawing: frames 60 to 660.
// With PACKWARDEN_FRAME_TIMES set to a folder, each run writes its frames' times there, one a
// line in ms, as frames-UNITS-N.txt (N counts the runs), to find the spread of single frames.
void BM_Frame(benchmark::State& state) {
  Game game(static_cast<int>(state.range(0)));
  for (int i = 0; i < 60; ++i)
    game.Frame();
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    game.Frame();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  state.counters["units"] = static_cast<double>(state.range(0));
  if (const char* folder = std::getenv("PACKWARDEN_FRAME_TIMES")) {
    static int run = 0;
    std::ofstream out(std::filesystem::path(folder) / ("frames-" + std::to_string(state.range(0)) +
                                                       "-" + std::to_string(run++) + ".txt"));
    for (const double ms : times)
      out << ms << '\n';
  }
}
BENCHMARK(BM_Frame)->Arg(1000)->Arg(5000)->Iterations(600)->Unit(benchmark::kMillisecond);
// The larger crowds over a shorter stretch: frames 60 to 180.
BENCHMARK(BM_Frame)->Arg(10000)->Arg(20000)->Iterations(120)->Unit(benchmark::kMillisecond);

// A bare Box2D world holding what the game's world holds after the settling frames: every body
// with its pose, velocity, damping, mass and fixtures (shape, filter, sensor, friction).
std::unique_ptr<b2World> BareCopy(const b2World& from) {
  auto to = std::make_unique<b2World>(from.GetGravity());
  to->SetAllowSleeping(from.GetAllowSleeping());
  to->SetContinuousPhysics(from.GetContinuousPhysics());
  for (const b2Body* b = from.GetBodyList(); b != nullptr; b = b->GetNext()) {
    b2BodyDef def;
    def.type = b->GetType();
    def.position = b->GetPosition();
    def.angle = b->GetAngle();
    def.linearVelocity = b->GetLinearVelocity();
    def.angularVelocity = b->GetAngularVelocity();
    def.linearDamping = b->GetLinearDamping();
    def.angularDamping = b->GetAngularDamping();
    def.fixedRotation = b->IsFixedRotation();
    def.bullet = b->IsBullet();
    def.awake = b->IsAwake();
    def.enabled = b->IsEnabled();
    def.allowSleep = b->IsSleepingAllowed();
    def.gravityScale = b->GetGravityScale();
    b2Body* copy = to->CreateBody(&def);
    for (const b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
      b2FixtureDef fd;
      fd.shape = f->GetShape();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.density = f->GetDensity();
      fd.isSensor = f->IsSensor();
      fd.filter = f->GetFilterData();
      copy->CreateFixture(&fd);
    }
    b2MassData mass;
    b->GetMassData(&mass);
    copy->SetMassData(&mass);
  }
  return to;
}

int Touching(const b2World& world) {
  int n = 0;
  for (const b2Contact* c = world.GetContactList(); c != nullptr; c = c->GetNext())
    n += c->IsTouching() ? 1 : 0;
  return n;
}

// The floor under a frame: the game runs frames 60 to 660 (or 180) untimed, and after each its
// bodies, as they stand with the velocities the game gave them, are stepped once in a bare Box2D
// world as the game steps them. The copy takes a first untimed step, which finds its contacts, so
// the timed step is one of a world already in contact like the game's. The touching contacts of
// both show they are alike; the ratio of BM_Frame to this at the same size is the game's cost
// over the physics. The floor is a little below any step the game can take: its broad-phase
// boxes are new and tight, so it holds fewer contacts (shown beside) and its timed step moves
// almost none of those boxes, where the game's moves about 200 a step at 10,000 units; and its
// bodies and contacts lie in memory in the order a step walks them.
void BM_PhysicsFloor(benchmark::State& state) {
  Game game(static_cast<int>(state.range(0)));
  for (int i = 0; i < 60; ++i)
    game.Frame();
  double touchingGame = 0, touchingBare = 0, contactsGame = 0, contactsBare = 0;
  constexpr float kStep = 1.0f / 60;
  for (auto _ : state) {
    state.PauseTiming();
    game.Frame();
    const std::unique_ptr<b2World> bare = BareCopy(game.world());
    bare->Step(0, engine::PhysicsWorld::kVelocityIterations,
               engine::PhysicsWorld::kPositionIterations);
    touchingGame += Touching(game.world());
    contactsGame += game.world().GetContactCount();
    state.ResumeTiming();
    bare->Step(kStep, engine::PhysicsWorld::kVelocityIterations,
               engine::PhysicsWorld::kPositionIterations);
    state.PauseTiming();
    touchingBare += Touching(*bare);
    contactsBare += bare->GetContactCount();
    state.ResumeTiming();
  }
  const auto frames = static_cast<double>(state.iterations());
  state.counters["touching_game"] = touchingGame / frames;
  state.counters["touching_bare"] = touchingBare / frames;
  state.counters["contacts_game"] = contactsGame / frames;
  state.counters["contacts_bare"] = contactsBare / frames;
}
BENCHMARK(BM_PhysicsFloor)->Arg(1000)->Arg(5000)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsFloor)->Arg(10000)->Arg(20000)->Iterations(120)->Unit(benchmark::kMillisecond);

// One frame of ten packs of 300, each a dense crowd pressing on its neighbours: frames 120 to 720.
void BM_FrameTenPacksOf300(benchmark::State& state) {
  Game game(3000, game::TargetSearch::indexed, 300);
  for (int i = 0; i < 120; ++i)
    game.Frame();
  for (auto _ : state)
    game.Frame();
}
BENCHMARK(BM_FrameTenPacksOf300)->Iterations(600)->Unit(benchmark::kMillisecond);

// One drawn frame of the stress dungeon: the simulation, then the tile maps, the sprites in view
// and the UI through the software renderer; frames 60 to 360. The counters split each frame into
// its simulation and its drawing (present included), as the frame loop times them: the drawing
// should cost the same at every crowd size, as what is in view does not grow.
void BM_DrawnFrame(benchmark::State& state) {
  Game game(static_cast<int>(state.range(0)), game::TargetSearch::indexed, 10, true);
  for (int i = 0; i < 60; ++i)
    game.Frame();
  double simulation = 0, drawing = 0;
  for (auto _ : state) {
    game.Frame();
    simulation += game.simulationMs();
    drawing += game.frameMs() - game.simulationMs();
  }
  const auto frames = static_cast<double>(state.iterations());
  state.counters["sim_ms"] = simulation / frames;
  state.counters["draw_ms"] = drawing / frames;
}
BENCHMARK(BM_DrawnFrame)->Arg(1000)->Arg(5000)->Iterations(300)->Unit(benchmark::kMillisecond);

// UpdateTargets for every unit once, as the unit system does each frame, the grid built anew.
void Targets(benchmark::State& state, game::TargetSearch search) {
  Game game(static_cast<int>(state.range(0)), search);
  for (int i = 0; i < 60; ++i)
    game.Frame();
  game::UnitSystem& system = game.units();
  auto& units = *system.units;
  for (auto _ : state) {
    // A position set anew, as the bodies set them every frame: the grid is built again.
    engine::Transform& first = units.Get1(0).value.go->transform;
    first.setPosition(first.position());
    for (const int i : units.Iterate())
      system.UpdateTargets(units.Get1(i).value);
  }
  state.SetItemsProcessed(state.iterations() * units.Count());
}
void BM_TargetsIndexed(benchmark::State& state) {
  Targets(state, game::TargetSearch::indexed);
}
void BM_TargetsNaive(benchmark::State& state) {
  Targets(state, game::TargetSearch::naive);
}
BENCHMARK(BM_TargetsIndexed)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TargetsNaive)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// From nothing to the end of the first headless frame in the home location: content, scene,
// pipeline and the first packs.
void BM_StartUpToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    Game game(0);
    game.Frame();
  }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
