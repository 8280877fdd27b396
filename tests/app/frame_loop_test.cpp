/*
 * Runs FrameLoop headless on small scenes and pins down the order of work in a frame: queued
 * callbacks, the physics step and fed input all come before the behaviours' Update. Behaviours and
 * listeners note what happens in variables owned by the test, which are checked once Run returns.
 * Time and Input are static state shared between tests, so a test resets what it depends on before
 * building its scene.
 */
#include "app/frame_loop.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace app {
namespace {

// Counts its updates and notes focus changes and destruction. The journal must be set before the
// loop runs, as the callbacks use the pointer unchecked.
struct Probe : engine::BehaviourOf<Probe> {
  std::vector<std::string>* journal = nullptr;
  int updates = 0;
  void Update() override { ++updates; }
  void LateUpdate() override {
    // Creates and destroys an object in the middle of a frame, so the five-frame run also covers a
    // scene that changes while its behaviours are being called. A one-frame run never gets here.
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
  // The run destroys the probe, so the check afterwards goes through a Ref, which can tell that
  // its target is gone; the plain reference cannot.
  engine::Ref<Probe> ref = probe;

  FrameLoop loop(options, scene, nullptr);
  EXPECT_EQ(loop.Run(), 5);
  EXPECT_EQ(engine::Time::frameCount(), 5);
  // Headless frames advance by the fixed step, not by the time they really took.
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
  // Starts at -1 so that a callback that never ran is not mistaken for one that saw no updates.
  // Running after the first Update would give 1.
  int seenUpdates = -1;
  loop.mainThreadQueue().Enqueue([&] { seenUpdates = probe.updates; });
  loop.Run();
  EXPECT_EQ(seenUpdates, 0);
}

TEST(FrameLoop, PhysicsStepsOnceAFrameBeforeTheBehaviours) {
  engine::Time::Reset();
  Options options;
  options.headless = true;
  options.frames = 3;
  engine::Scene scene;
  engine::PhysicsWorld physics(scene);
  auto& body = scene.CreateObject("mover").AddBehaviour<engine::Rigidbody2D>();
  body.setVelocity({6, 0});
  struct Watch : engine::BehaviourOf<Watch> {
    engine::Ref<engine::GameObject> mover;
    std::vector<float>* seen = nullptr;
    void Update() override { seen->push_back(mover->transform.position().x); }
  };
  std::vector<float> seen;
  auto& watch = scene.CreateObject("watch").AddBehaviour<Watch>();
  watch.mover = body.gameObject();
  watch.seen = &seen;
  FrameLoop loop(options, scene, nullptr);
  loop.Run();
  ASSERT_EQ(seen.size(), 3u);
  // 6 × 1/60 is 0.1 a frame, so the positions are 0.1, 0.2 and 0.3. Were physics stepped after the
  // behaviours, the first would still be 0.
  for (size_t i = 0; i < seen.size(); ++i)
    EXPECT_NEAR(seen[i], 0.1f * static_cast<float>(i + 1), 1e-4f) << "6 units/s for 1/60 s a frame";
}

TEST(FrameLoop, FedInputClicksButtonsBeforeTheFramesUpdate) {
  engine::Time::Reset();
  engine::Input::Reset();
  Options options;
  options.headless = true;
  options.frames = 3;
  engine::Scene scene;
  scene.CreateObject("EventSystem").AddBehaviour<engine::ui::EventSystem>();
  auto& canvas = scene.CreateObject("Canvas");
  canvas.AddBehaviour<engine::ui::Canvas>();
  canvas.AddBehaviour<engine::ui::RectTransform>();
  auto& buttonObj = canvas.AddChild("button");
  buttonObj.AddBehaviour<engine::ui::RectTransform>().sizeDelta = {100, 50};  // centred
  buttonObj.AddBehaviour<engine::ui::Image>();
  auto& button = buttonObj.AddBehaviour<engine::ui::Button>();
  std::vector<std::string> journal;
  button.AddListener([&] { journal.push_back("click"); });
  struct UpdateNote : engine::BehaviourOf<UpdateNote> {
    std::vector<std::string>* j = nullptr;
    void Update() override { j->push_back("update"); }
  };
  scene.CreateObject("probe").AddBehaviour<UpdateNote>().j = &journal;

  FrameLoop loop(options, scene, nullptr);
  loop.SetInputFeed([](long frame) {
    // The release is 5 units off the press on both axes and must still count as a click on the 100
    // by 50 button.
    if (frame == 1) engine::Input::FeedMouseDown({270, 480});
    if (frame == 2) engine::Input::FeedMouseUp({275, 485});
  });
  loop.Run();
  // Frame 1 only presses, so it leaves just its update. The release in frame 2 clicks ahead of
  // that frame's update, and frame 3 has no input.
  EXPECT_EQ(journal, (std::vector<std::string>{"update", "click", "update", "update"}));
  engine::Input::Reset();
}

}  // namespace
}  // namespace app
