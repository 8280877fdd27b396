#pragma once
// A small scene with the game's service objects, run by the real frame loop headless: the ad
// network answers on its worker thread on fixed frames, answers reach the game through the loop's
// main-thread queue, and presses go through the platform's input path.

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "app/frame_loop.h"
#include "app/options.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/services/services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/interface/show_debug.h"
#include "game/scene/run_state.h"
#include "game/services/ad_controller.h"
#include "game/services/ad_keys.h"
#include "support/test_data_root.h"

namespace game {

class ServicesTest : public testsupport::TestDataRoot, public ::testing::Test {
 protected:
  static constexpr long kLoadFrames = 90;  // the network's default, 1.5 s

  ServicesTest() {
    engine::Time::Reset();
    engine::Input::Reset();
    engine::PlayerPrefs::Unload();
    scene.MakeActive();
    // The run owns the services' statics: they start empty, and the build's ad keys are set.
    scene.CreateObject("RunState").AddBehaviour<RunState>();
    AdKeys::rewardId = "lan-unit-1/1";
    AdKeys::interId = "lan-unit-1/2";
    AdKeys::testRewardId = "lan-unit-test/rewarded-video";
    AdKeys::testInterId = "lan-unit-test/interstitial";
    scene.CreateObject("EventSystem").AddBehaviour<engine::ui::EventSystem>();
    options.headless = true;
    loop.emplace(options, scene, nullptr);
    loop->SetInputFeed([this](long) {
      for (const engine::InputEvent& e : pending_)
        engine::Input::Feed(e);
      pending_.clear();
    });
  }
  ~ServicesTest() override {
    loop->Quit();
    services.reset();  // its worker answers into the loop's queue: it stops first
    loop.reset();
    engine::Input::Reset();
    engine::Time::Reset();
    engine::PlayerPrefs::Unload();
  }

  /// The services for `fill`, active, ticked by the loop.
  engine::services::Services& StartServices(
      engine::services::AdFill fill = engine::services::AdFill::kFill, float seconds = 5) {
    engine::services::Services::Settings s;
    s.headless = true;
    s.adFill = fill;
    s.adSeconds = seconds;
    s.dataFolder = root;
    services.emplace(loop->mainThreadQueue(), s);
    services->MakeActive();
    loop->SetServices(&*services);
    return *services;
  }

  AdController& StartAds(engine::services::AdFill fill = engine::services::AdFill::kFill,
                         float seconds = 5) {
    StartServices(fill, seconds);
    return scene.CreateObject("AdController").AddBehaviour<AdController>();
  }

  void Step(long frames = 1) {
    for (long i = 0; i < frames; ++i)
      ASSERT_TRUE(loop->Step());
  }

  /// A press and release in the middle of a button, through the input path.
  void Click(const engine::ui::Button& button) {
    engine::ui::Layout(scene, {540, 960});
    const engine::Rect r =
        button.gameObject().GetBehaviour<engine::ui::RectTransform>()->worldRect();
    const engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
    pending_.push_back({engine::InputEvent::Kind::kMouseDown, 0, at});
    Step();
    pending_.push_back({engine::InputEvent::Kind::kMouseUp, 0, at});
    Step();
  }

  engine::Scene scene{"Game"};
  app::Options options;
  std::optional<app::FrameLoop> loop;
  std::optional<engine::services::Services> services;
  const std::thread::id mainThread = std::this_thread::get_id();

 private:
  std::vector<engine::InputEvent> pending_;
};

/// What a callback heard, and where.
struct Answers {
  std::vector<bool> statuses;
  bool offMainThread = false;
  std::thread::id main = std::this_thread::get_id();
  std::function<void(bool)> Callback() {
    return [this](bool s) {
      statuses.push_back(s);
      if (std::this_thread::get_id() != main) offMainThread = true;
    };
  }
};

}  // namespace game
