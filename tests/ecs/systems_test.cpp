/*
 * Checks the order in which a pipeline calls its systems and how it fills their pointers. Recorder
 * systems write each call into one shared log, which is then compared as a whole, so both the
 * phase order and the order of systems within a phase are covered. The injection tests register
 * objects under a type, and Init then runs an injection pass over all systems before it calls the
 * first system's Init, which lets one system use another there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "ecs/world.h"

namespace {

using Log = std::vector<std::string>;

// Keeps a reference to the log, which must outlive the system because Destroy still writes to it.
class Recorder : public ecs::System {
 public:
  Recorder(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  void Init() override { log_.push_back(name_ + ".init"); }
  void Run() override { log_.push_back(name_ + ".run"); }
  void Destroy() override { log_.push_back(name_ + ".destroy"); }

 private:
  std::string name_;
  Log& log_;
};

class PipelineTest : public ::testing::Test {
 protected:
  PipelineTest() {
    for (const char* name : {"a", "b", "c"})
      systems.Add(std::make_unique<Recorder>(name, log));
  }

  ecs::World world;
  Log log;
  // Declared last, so it is destroyed first. If a test leaves the pipeline started, its destructor
  // still calls the recorders, and they need the log alive.
  ecs::Systems systems{world};
};

TEST_F(PipelineTest, PhasesRunInOrderAndDestroyEndsThePipeline) {
  systems.Init();
  systems.Init();  // once only
  systems.Run();
  systems.Run();
  systems.Destroy();
  const Log expected{"a.init", "b.init", "c.init", "a.run",     "b.run",     "c.run",
                     "a.run",  "b.run",  "c.run",  "a.destroy", "b.destroy", "c.destroy"};
  EXPECT_EQ(log, expected);

  // After Destroy a Run is silently ignored, whereas a Run before Init throws.
  systems.Run();
  systems.Init();
  systems.Destroy();
  EXPECT_EQ(log, expected) << "nothing runs after Destroy";
}

TEST_F(PipelineTest, RunBeforeInitFails) {
  EXPECT_THROW(systems.Run(), std::logic_error);
}

TEST_F(PipelineTest, AddAfterInitFails) {
  systems.Init();
  EXPECT_THROW(systems.Add(std::make_unique<Recorder>("late", log)), std::logic_error);
}

TEST(Pipeline, DestructorEndsAStartedPipelineOnly) {
  ecs::World world;
  Log log;
  {
    // The inner scope ends both pipelines before the log is read. The one that was initialised
    // logs its destroy, the other logs nothing.
    ecs::Systems started(world);
    started.Add(std::make_unique<Recorder>("s", log));
    started.Init();
    ecs::Systems neverStarted(world);
    neverStarted.Add(std::make_unique<Recorder>("n", log));
  }
  EXPECT_EQ(log, (Log{"s.init", "s.destroy"}));
}

// Injection.
struct Pos {
  float x;
};
using Positions = ecs::Filter<ecs::Inc<Pos>>;

struct Config {
  int difficulty = 0;
};
struct Base {
  virtual ~Base() = default;
};
struct Derived : Base {};

// Spawn and Count use the injected pointers without a check, so they may be called only after
// Inject has filled them.
class SpawnSystem : public ecs::System {
 public:
  void Inject(ecs::Injector& in) override {
    in(world_);
    in(positions_);
  }
  // Other systems call this from their Init, before this system's own Init has run.
  ecs::Entity Spawn() {
    const ecs::Entity e = world_->NewEntity();
    // Adding Pos is what makes the entity a member of the Positions filter that Count reads.
    e.Get<Pos>().x = 1.0F;
    return e;
  }
  [[nodiscard]] int Count() const { return positions_->Count(); }

 private:
  ecs::World* world_ = nullptr;
  Positions* positions_ = nullptr;
};

class UserSystem : public ecs::System {
 public:
  // The type of each pointer selects what it receives. The world and the filter are filled without
  // having been registered; the other types depend on Register.
  void Inject(ecs::Injector& in) override {
    in(world);
    in(positions);
    in(spawner);
    in(config);
    in(constConfig);
    in(base);
    in(derived);
    in(missing);
  }
  void Init() override {
    // A failed ASSERT returns from Init only, which is enough to avoid the null call below.
    ASSERT_NE(spawner, nullptr) << "every system must be injected before the first Init";
    spawned = spawner->Spawn();
    countAtInit = spawner->Count();
  }

  ecs::World* world = nullptr;
  Positions* positions = nullptr;
  SpawnSystem* spawner = nullptr;
  Config* config = nullptr;
  const Config* constConfig = nullptr;
  Base* base = nullptr;
  Derived* derived = nullptr;
  std::string fallback;
  // Starts out non-null so that the test can tell a field left alone from one set to null.
  std::string* missing = &fallback;  // nobody registers a std::string
  ecs::Entity spawned;
  // No count can be -1, so a value that stays there shows that Init did not get that far.
  int countAtInit = -1;
};

TEST(Injection, EveryFieldIsFilledBeforeTheFirstInit) {
  ecs::World world;
  ecs::Systems systems(world);
  Config config;
  Derived derived;
  auto& user = systems.Add(std::make_unique<UserSystem>());
  // Added after its user, so it is injected before any Init only if injection is a separate pass.
  auto& spawner = systems.Add(std::make_unique<SpawnSystem>());
  systems.Register(spawner);
  systems.Register(config);
  systems.Register<Base>(derived);  // under Base only

  systems.Init();

  EXPECT_EQ(user.world, &world);
  EXPECT_EQ(user.positions, &world.GetFilter<Positions>());
  EXPECT_EQ(user.spawner, &spawner);
  EXPECT_EQ(user.config, &config);
  // A pointer to const finds the object registered under the plain type.
  EXPECT_EQ(user.constConfig, &config);
  EXPECT_EQ(user.base, &derived);
  EXPECT_EQ(user.derived, nullptr) << "lookup is by the exact registered type";
  EXPECT_EQ(user.missing, &user.fallback) << "an unregistered field is left alone";
  EXPECT_TRUE(user.spawned.IsAlive());
  EXPECT_EQ(user.countAtInit, 1);
}

TEST(Injection, FindAndDuplicateRegistration) {
  ecs::World world;
  ecs::Systems systems(world);
  Config config;
  EXPECT_EQ(systems.Find<Config>(), nullptr);
  systems.Register(config);
  EXPECT_EQ(systems.Find<Config>(), &config);
  Config another;
  // A second object of one type is refused, and the first registration must survive the failed
  // attempt.
  EXPECT_THROW(systems.Register(another), std::logic_error);
  EXPECT_EQ(systems.Find<Config>(), &config);
}

}  // namespace
