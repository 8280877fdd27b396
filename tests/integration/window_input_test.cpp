// The game in a real window (SDL's dummy video driver) fed the platform events a careless player,
// a phone or a window manager can make: ten fingers at once, focus lost and regained every frame,
// the window squeezed to 1x1 and back, clicks all over the canvas with the hero alive and dead.
// The game goes on, and each problem is logged once.

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/frame_loop.h"
#include "app/options.h"
#include "ecs/filter.h"
#include "engine/audio/silent_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/window.h"
#include "engine/scene/scene.h"
#include "game/combat/damage_request.h"
#include "game/combat/damage_system.h"
#include "game/frame/ecs_startup.h"
#include "game/interface/germon_window.h"
#include "game/interface/player_window.h"
#include "game/interface/scene_refs.h"
#include "game/save/save_system.h"
#include "game/scene/game_scene.h"
#include "game/units/components.h"
#include "support/test_data_root.h"

namespace {

const std::filesystem::path kContent = PACKWARDEN_CONTENT;

void Push(SDL_Event e) {
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void Finger(Uint32 type, SDL_FingerID id, float x, float y, Uint32 windowId) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.pressure = 1;
  e.tfinger.windowID = windowId;
  Push(e);
}

void Mouse(Uint32 type, int x, int y, Uint32 windowId) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = windowId;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  Push(e);
}

void Focus(Uint8 event, Uint32 windowId) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.windowID = windowId;
  Push(e);
}

// The game scene from our content in a window, with the frame loop made by each test.
class WindowAbuse : public testsupport::TestDataRoot, public testing::Test {
 protected:
  WindowAbuse() {
    engine::Time::Reset();
    engine::Input::Reset();
    engine::Random::InitState(3);
    window = engine::Window::Open("abuse", 540, 960);
    native = SDL_RenderGetWindow(static_cast<SDL_Renderer*>(window->nativeRenderer()));
    id = SDL_GetWindowID(native);
    sprites.LoadFolder(kContent / "sprites", window.get());
    scene.MakeActive();
    physics.emplace(scene);
    startup = &game::BuildGameScene(scene, {kContent, audio, sprites});
  }
  ~WindowAbuse() override {
    if (loop) loop->Quit();
    loop.reset();
    engine::Time::Reset();
  }
  void Start(std::optional<long> frames) {
    options.frames = frames;
    loop.emplace(options, scene, window.get(), &audio);
  }
  [[nodiscard]] const game::SaveSystem& Save() const {
    return *dynamic_cast<const game::SaveSystem*>(startup->_saveSystem);
  }

  std::unique_ptr<engine::Window> window;  // outlives the scene's textures
  SDL_Window* native = nullptr;
  Uint32 id = 0;
  engine::SilentAudioDevice audio;  // outlives the scene's sounds
  engine::SpriteLibrary sprites;
  engine::Scene scene{"Game"};
  std::optional<engine::PhysicsWorld> physics;
  game::EcsStartup* startup = nullptr;
  app::Options options;
  std::optional<app::FrameLoop> loop;
};

TEST_F(WindowAbuse, TheGameGoesOnAndEachProblemIsLoggedOnce) {
  ASSERT_NE(native, nullptr);
  constexpr long kFrames = 240;
  Start(kFrames + 1);
  engine::Input::setPhone(true);  // so that fingers count as touches

  engine::log::Capture log;
  auto heroes = [&] {
    return &startup->world->GetFilter<ecs::Filter<ecs::Inc<game::PlayerComponent>>>();
  };
  for (long frame = 1; frame <= kFrames; ++frame) {
    const float t = static_cast<float>(frame % 60) / 60.0f;
    // Ten fingers: down together, dragged about, up together, again and again.
    for (SDL_FingerID f = 0; f < 10; ++f) {
      const float x = 0.05f + 0.09f * static_cast<float>(f), y = 0.2f + 0.6f * t;
      const Uint32 type = frame % 20 == 1   ? SDL_FINGERDOWN
                          : frame % 20 == 0 ? SDL_FINGERUP
                                            : SDL_FINGERMOTION;
      Finger(type, f, x, y, id);
    }
    // Focus lost and regained within every frame: a save each time.
    Focus(SDL_WINDOWEVENT_FOCUS_LOST, id);
    Focus(SDL_WINDOWEVENT_FOCUS_GAINED, id);
    // A click on a point of a grid over the whole canvas, a new one each frame.
    const int gx = static_cast<int>(frame % 9) * 60 + 30,
              gy = static_cast<int>(frame / 9 % 16) * 60;
    Mouse(SDL_MOUSEBUTTONDOWN, gx, gy, id);
    Mouse(SDL_MOUSEMOTION, gx + 3, gy + 3, id);
    Mouse(SDL_MOUSEBUTTONUP, gx + 3, gy + 3, id);
    // Squeezed to a single pixel and back.
    if (frame % 30 == 10) SDL_SetWindowSize(native, 1, 1);
    if (frame % 30 == 12) SDL_SetWindowSize(native, 540, 960);
    // Halfway, the hero dies, and the clicks and fingers go on while he is away.
    if (frame == kFrames / 2 && heroes()->Count() > 0) {
      // A blow from the first monster there is, far larger than his health.
      auto& units = startup->world->GetFilter<ecs::Filter<ecs::Inc<game::UnitComponent>>>();
      const ecs::Entity hero = heroes()->GetEntity(0);
      for (int i = 0; i < units.Count(); ++i)
        if (units.GetEntity(i) != hero) {
          game::CreateDamage(*startup->world, units.GetEntity(i), hero, 1000000);
          break;
        }
    }
    ASSERT_TRUE(loop->Step()) << "the game stopped at frame " << frame;
    // A click may open a window, which stops game time; the player closes it again.
    for (game::Window* shown : {static_cast<game::Window*>(RefsOf(*startup).playerWindow.Get()),
                                static_cast<game::Window*>(RefsOf(*startup).germonWindow.Get())})
      if (shown != nullptr && shown->gameObject().activeSelf()) shown->Hide();
  }
  EXPECT_EQ(loop->framesRun(), kFrames);
  EXPECT_EQ(startup->systems->Find<game::DamageSystem>()->heroDeaths, 1) << "the hero died";

  // Two focus changes a frame each saved the game, and every save was written.
  EXPECT_EQ(Save().saveErrors, 0);
  EXPECT_TRUE(log.Texts(engine::log::Level::kError).empty());
  std::map<std::string, int> seen;
  for (const engine::log::Line& line : log.Lines())
    if (line.level >= engine::log::Level::kWarn) ++seen[line.text];
  for (const auto& [text, times] : seen)
    EXPECT_EQ(times, 1) << "logged " << times << " times: " << text;
}

// The same storm while saves fail: the failure is logged once, not once a frame.
TEST_F(WindowAbuse, SavesThatFailEveryFrameAreLoggedOnce) {
  Start(std::nullopt);
  ASSERT_TRUE(loop->Step());
  // Nothing can be renamed over a folder.
  std::filesystem::create_directories(game::SaveSystem::GetFilePath() / "in_the_way");

  engine::log::Capture log;
  for (int frame = 0; frame < 60; ++frame) {
    Focus(SDL_WINDOWEVENT_FOCUS_LOST, id);
    Focus(SDL_WINDOWEVENT_FOCUS_GAINED, id);
    ASSERT_TRUE(loop->Step());
  }
  EXPECT_EQ(Save().saveErrors, 60);
  EXPECT_EQ(log.Texts(engine::log::Level::kError).size(), 1u);
}

}  // namespace
