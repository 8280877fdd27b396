/*
 * Checks when EcsStartup builds, runs and ends its pipeline inside an engine scene. Two systems
 * and a plain behaviour append lines to one shared Journal, and the tests compare that list with
 * the exact order expected. The fixture hands the startup two callbacks, one that adds the systems
 * and one that runs after their init phase; neither takes effect until the first scene.Update().
 */
#include "game/frame/ecs_startup.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/scene/scene.h"

namespace game {
namespace {

struct Journal {
  std::vector<std::string> lines;
};

// A system that is added after FirstSystem but already injected into it when FirstSystem's init
// phase runs.
struct SecondSystem;

struct FirstSystem : ecs::System {
  Journal* journal;
  explicit FirstSystem(Journal* j) : journal(j) {}
  EcsStartup* core = nullptr;
  ecs::World* _world = nullptr;
  SecondSystem* _second = nullptr;
  void Inject(ecs::Injector& in) override {
    in(core);
    in(_world);
    in(_second);
  }
  void Init() override;
  void Run() override { journal->lines.push_back("run first"); }
};

struct SecondSystem : ecs::System {
  Journal* journal;
  explicit SecondSystem(Journal* j) : journal(j) {}
  void Init() override { journal->lines.push_back("init second"); }
  void Run() override { journal->lines.push_back("run second"); }
  void Hello() { journal->lines.push_back("hello second"); }
};

// Defined below SecondSystem because calling Hello() needs the complete type, which is only
// forward declared where FirstSystem stands.
void FirstSystem::Init() {
  journal->lines.push_back("init first");
  // A failed injection shows up as a missing journal line instead of a crash, so the list
  // comparison reports it.
  if (core && _world == core->world.get()) journal->lines.push_back("first has core and world");
  if (_second) _second->Hello();
}

struct Watcher : engine::BehaviourOf<Watcher> {
  Journal* journal = nullptr;
  void Update() override { journal->lines.push_back("behaviour update"); }
};

class EcsStartupTest : public testing::Test {
 protected:
  EcsStartupTest() {
    engine::Time::Reset();
    auto& root = scene.CreateObject("EcsStartup");
    startup = &root.AddBehaviour<EcsStartup>(
        [this](EcsStartup& s) {
          s.AddInject(std::make_unique<FirstSystem>(&journal));
          s.AddInject(std::make_unique<SecondSystem>(&journal));
        },
        [this](EcsStartup& s) {
          journal.lines.push_back(s.systems->Find<SecondSystem>() ? "started" : "started early");
        });
    // The watcher sits on its own object, so it keeps updating after the startup's object has been
    // destroyed.
    scene.CreateObject("watcher").AddBehaviour<Watcher>().journal = &journal;
  }
  // Declared before the scene and so destroyed after it, because the systems and the watcher keep
  // raw pointers to it.
  Journal journal;
  engine::Scene scene;
  EcsStartup* startup = nullptr;
};

TEST_F(EcsStartupTest, BeforeTheSceneStartsThereIsNoPipeline) {
  EXPECT_EQ(startup->world, nullptr);
  EXPECT_EQ(startup->systems, nullptr);
}

TEST_F(EcsStartupTest, StartInjectsEverythingBeforeTheFirstInitThenRunsFirstEachFrame) {
  scene.Update();
  EXPECT_EQ(engine::Time::targetFrameRate(), 60);
  ASSERT_NE(startup->world, nullptr);
  EXPECT_EQ(journal.lines,
            (std::vector<std::string>{"init first", "first has core and world", "hello second",
                                      "init second", "started", "run first", "run second",
                                      "behaviour update"}))
      << "the started step runs once, after the init phases and before the first run";
  journal.lines.clear();
  scene.Update();
  EXPECT_EQ(journal.lines,
            (std::vector<std::string>{"run first", "run second", "behaviour update"}));
}

TEST_F(EcsStartupTest, DestructionEndsPipelineAndWorld) {
  scene.Update();
  ecs::Entity e = startup->world->NewEntity();
  EXPECT_TRUE(e.IsAlive());
  // The Ref turns false once the behaviour is removed, whereas the raw startup pointer dangles
  // after FlushDestroyed() and must not be used again.
  engine::Ref<EcsStartup> ref = *startup;
  startup->gameObject().Destroy();
  scene.FlushDestroyed();
  EXPECT_FALSE(ref);
  journal.lines.clear();
  scene.Update();
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"behaviour update"}));
}

TEST_F(EcsStartupTest, ADestroyedButNotYetRemovedStartupHasDroppedNothing) {
  scene.Update();
  startup->gameObject().Destroy();  // removed at the end of the frame
  // Destroy() only marks the object, so the pipeline stays readable until FlushDestroyed().
  EXPECT_NE(startup->systems, nullptr);
  scene.FlushDestroyed();
}

}  // namespace
}  // namespace game
