#pragma once
// The game as a player runs it, headless: the real scene from our content with the home location,
// physics, the frame loop in its real order, and input fed through the same path as the
// platform's. Each test runs in a data folder of its own, so no save is found.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame_loop.h"
#include "app/options.h"
#include "ecs/filter.h"
#include "engine/audio/silent_audio_device.h"
#include "engine/core/random.h"
#include "engine/core/storage.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/scene.h"
#include "engine/services/services.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/combat/damage_system.h"
#include "game/factory/factory_system.h"
#include "game/frame/ecs_startup.h"
#include "game/scene/game_scene.h"
#include "game/units/components.h"
#include "support/test_data_root.h"

namespace live {

inline const std::filesystem::path kContent = PACKWARDEN_CONTENT;

class LiveGame : public testsupport::TestDataRoot, public ::testing::Test {
 protected:
  /// `prepare` fills the fresh data folder before the game starts.
  explicit LiveGame(std::uint32_t seed = 11,
                    engine::services::AdFill ads = engine::services::AdFill::kFill,
                    const std::function<void(const std::filesystem::path&)>& prepare = {}) {
    if (prepare) {
      std::filesystem::create_directories(root);
      prepare(root);
    }
    engine::Time::Reset();
    engine::Input::Reset();
    engine::PlayerPrefs::Unload();
    engine::Random::InitState(seed);
    sprites.LoadFolder(kContent / "sprites", nullptr);
    scene.MakeActive();
    physics.emplace(scene);
    options.headless = true;
    loop.emplace(options, scene, nullptr, &audio);
    // The platform's services as a headless run has them, answering through the loop's queue.
    engine::services::Services::Settings settings;
    settings.adFill = ads;
    settings.dataFolder = root;
    services.emplace(loop->mainThreadQueue(), settings);
    services->MakeActive();
    loop->SetServices(&*services);
    startup = &game::BuildGameScene(scene, {kContent, audio, sprites});
    loop->SetInputFeed([this](long) {
      for (const engine::InputEvent& e : pending_)
        engine::Input::Feed(e);
      pending_.clear();
    });
    Step();  // the scene starts, the levels register, the packs and the hero appear
    factory = startup->_factorySystem;
    damage = startup->systems->Find<game::DamageSystem>();
  }
  ~LiveGame() override {
    loop->Quit();  // as a run ends: focus loss, then the scene closes
    services.reset();
    loop.reset();
    engine::PlayerPrefs::Unload();
    engine::Input::Reset();
    engine::Time::Reset();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i)
      ASSERT_TRUE(loop->Step());
  }

  // The left mouse button, in screen pixels of the 540 x 960 canvas (y up), felt next frame.
  void MouseDown(engine::Vec2 p) { pending_.push_back({Kind::kMouseDown, 0, p}); }
  void MouseMove(engine::Vec2 p) { pending_.push_back({Kind::kMouseMove, 0, p}); }
  void MouseUp(engine::Vec2 p) { pending_.push_back({Kind::kMouseUp, 0, p}); }
  /// A finger down or up, in the same pixels, felt next frame.
  void TouchDown(int finger, engine::Vec2 p) { pending_.push_back({Kind::kTouchDown, finger, p}); }
  void TouchUp(int finger, engine::Vec2 p) { pending_.push_back({Kind::kTouchUp, finger, p}); }
  /// The mouse wheel turned `notches` (away from the player: up) with the pointer at `p`.
  void Wheel(engine::Vec2 p, float notches) {
    pending_.push_back({Kind::kMouseMove, 0, p});
    pending_.push_back({Kind::kMouseWheel, 0, {0, notches}});
  }
  /// A key released, felt next frame.
  void KeyUp(engine::Key key) { pending_.push_back({Kind::kKeyUp, 0, {}, key}); }
  /// A press and release in the middle of a button, one frame each.
  void Click(const engine::ui::Button& button) {
    engine::ui::Layout(scene, {540, 960});
    const engine::Rect r =
        button.gameObject().GetBehaviour<engine::ui::RectTransform>()->worldRect();
    const engine::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
    MouseDown(at);
    Step();
    MouseUp(at);
    Step();
  }

  /// One finger on each button, down in one frame and lifted together in the next.
  void TwoFingers(const engine::ui::Button& first, const engine::ui::Button& second) {
    engine::ui::Layout(scene, {540, 960});
    const auto middle = [](const engine::ui::Button& b) {
      const engine::Rect r = b.gameObject().GetBehaviour<engine::ui::RectTransform>()->worldRect();
      return engine::Vec2{r.x + r.w / 2, r.y + r.h / 2};
    };
    // Apart on one button, as two fingers are.
    const engine::Vec2 a = middle(first) - engine::Vec2{10, 0};
    const engine::Vec2 b = middle(second) + engine::Vec2{10, 0};
    TouchDown(0, a);
    TouchDown(1, b);
    Step();
    TouchUp(0, a);
    TouchUp(1, b);
    Step();
  }
  /// The shown button of that scene-object name; fails the test when there is none.
  engine::ui::Button& ButtonNamed(std::string_view name) const {
    for (engine::ui::Button* b : scene.FindObjectsOfType<engine::ui::Button>())
      if (b->gameObject().name == name) return *b;
    ADD_FAILURE() << "no button " << name;
    throw std::runtime_error("no button");
  }

  template <class... C>
  [[nodiscard]] auto& FilterOf() const {
    return startup->world->GetFilter<ecs::Filter<ecs::Inc<C...>>>();
  }
  /// The hero, or nullptr between his death and his return.
  [[nodiscard]] game::Unit* Hero() const {
    auto& heroes = FilterOf<game::PlayerComponent, game::UnitComponent>();
    return heroes.Count() == 0 ? nullptr : &heroes.GetEntity(0).Get<game::UnitComponent>().value;
  }
  [[nodiscard]] int Gold() const { return factory->playerWallet->dict.At(game::WalletId::gold); }

  /// A monster of `id` that only stands: without its bot rules nothing drives it.
  game::Unit& StandingMonster(const char* id, engine::Vec3 at) {
    const ecs::Entity e = factory->CreateMon(id, 1);
    e.Del<game::BotComponent>();
    game::Unit& u = e.Get<game::UnitComponent>().value;
    u.go->transform.setPosition(at);
    return u;
  }

  engine::SilentAudioDevice audio;
  engine::SpriteLibrary sprites;
  engine::Scene scene{"Game"};
  std::optional<engine::PhysicsWorld> physics;
  game::EcsStartup* startup = nullptr;
  app::Options options;
  std::optional<app::FrameLoop> loop;
  std::optional<engine::services::Services> services;
  game::FactorySystem* factory = nullptr;
  game::DamageSystem* damage = nullptr;

 private:
  using Kind = engine::InputEvent::Kind;
  std::vector<engine::InputEvent> pending_;
};

}  // namespace live
