#pragma once
// The game scene built from our content as a headless start builds it, stepped in the frame
// loop's order; and a bare frame with only the factory, for content copies that must not start.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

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

/// A game scene built headless from our content, stepped in the frame loop's order (without
/// physics). The first frame starts it: the pipeline is built and the factory loads.
class SceneFixture : public ::testing::Test {
 protected:
  SceneFixture() {
    engine::Time::Reset();
    engine::Random::InitState(7);
    sprites.LoadFolder(kContent / "sprites", nullptr);
    scene.MakeActive();
  }
  ~SceneFixture() override { engine::Time::Reset(); }

  /// The game scene, with the home location of `homeMap` (relative to the content) or, when it is
  /// empty, without any.
  void BuildScene(std::filesystem::path homeMap) {
    startup = &BuildGameScene(scene, {kContent, audio, sprites, std::move(homeMap)});
  }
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
};

/// Started without the home location: the tests place every unit themselves.
class GameFixture : public SceneFixture {
 protected:
  GameFixture() {
    BuildScene({});
    Frame();
    factory = startup->_factorySystem;
  }

  FactorySystem* factory = nullptr;
};

}  // namespace game::testing
