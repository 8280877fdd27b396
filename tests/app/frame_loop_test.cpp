#include "app/frame_loop.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"

namespace app {
namespace {

struct Probe : engine::BehaviourOf<Probe> {
  std::vector<std::string>* journal = nullptr;
  int updates = 0;
  void Update() override { ++updates; }
  void LateUpdate() override {
    if (updates == 2) gameObject().scene()->CreateObject("temp").Destroy();
  }
  void OnApplicationFocus(bool f) override { journal->push_back(f ? "focus" : "blur"); }
  void OnDestroy() override { journal->push_back("destroy"); }
};

TEST(FrameLoop, HeadlessRunStopsAtTheFrameLimitThroughTheQuitPath) {
  engine::Time::Reset();
  Options options;
  options.headless = true;
  options.frames = 5;
  std::vector<std::string> journal;
  engine::Scene scene;
  auto& probe = scene.CreateObject("probe").AddBehaviour<Probe>();
  probe.journal = &journal;
  engine::Ref<Probe> ref = probe;

  FrameLoop loop(options, scene, nullptr);
  EXPECT_EQ(loop.Run(), 5);
  EXPECT_EQ(engine::Time::frameCount(), 5);
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), engine::Time::kFixedStep);
  EXPECT_EQ(journal, (std::vector<std::string>{"blur", "destroy"}))
      << "focus loss first, so progress is saved, then the scene closes";
  EXPECT_FALSE(ref);
  EXPECT_EQ(scene.rootCount(), 0);
  EXPECT_FALSE(loop.Step()) << "an ended run stays ended";
}

TEST(FrameLoop, QueuedCallbacksRunBeforeTheFramesBehaviours) {
  engine::Time::Reset();
  Options options;
  options.headless = true;
  options.frames = 1;
  engine::Scene scene;
  std::vector<std::string> journal;
  auto& probe = scene.CreateObject("probe").AddBehaviour<Probe>();
  probe.journal = &journal;
  FrameLoop loop(options, scene, nullptr);
  int seenUpdates = -1;
  loop.mainThreadQueue().Enqueue([&] { seenUpdates = probe.updates; });
  loop.Run();
  EXPECT_EQ(seenUpdates, 0);
}

}  // namespace
}  // namespace app
