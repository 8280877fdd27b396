#pragma once
// The game scene built from our content as a headless start builds it, stepped in the frame
// loop's order; and a bare frame with only the factory, for content copies that must not start.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/silent_audio_device.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/scene.h"
#include "game/factory/factory_system.h"
#include "game/frame/ecs_startup.h"
#include "game/scene/game_scene.h"

namespace game::testing {

inline const std::filesystem::path kContent = PACKWARDEN_CONTENT;

class GameFixture : public ::testing::Test {
 protected:
  GameFixture() {
    engine::Time::Reset();
    engine::Random::InitState(7);
    sprites.LoadFolder(kContent / "sprites", nullptr);
    scene.MakeActive();
    // Without the home location: the tests place every unit themselves.
    startup = &BuildGameScene(scene, {kContent, audio, sprites, {}});
    Frame();  // the scene starts: the pipeline is built and the factory loads
    factory = startup->_factorySystem;
  }
  ~GameFixture() override { engine::Time::Reset(); }

  void Frame() {
    engine::Time::BeginFrame(engine::Time::kFixedStep);
    scene.Update();
    scene.LateUpdate();
    scene.FlushDestroyed();
  }

  static Unit& UnitOf(ecs::Entity e) { return e.Get<UnitComponent>().value; }
  static Item& ItemOf(ecs::Entity e) { return e.Get<ItemComponent>().value; }

  // The device and the sheets outlive the scene, as in the game.
  engine::SilentAudioDevice audio;
  engine::SpriteLibrary sprites;
  engine::Scene scene;
  EcsStartup* startup = nullptr;
  FactorySystem* factory = nullptr;
};

}  // namespace game::testing
