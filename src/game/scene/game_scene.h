#pragma once
// Builds the game scene: the objects and behaviours the game starts with.

#include <filesystem>

#include "engine/scene/scene.h"
#include "engine/tilemap/tiled_map.h"
#include "game/combat/target_search.h"

namespace engine {
class AudioDevice;
class SpriteLibrary;
}  // namespace engine

namespace game {

class EcsStartup;
class SceneRefs;

/// What the scene is built from.
struct SceneContext {
  std::filesystem::path content;  // the content folder
  engine::AudioDevice& audio;
  const engine::SpriteLibrary& sprites;
  /// The home location's map, relative to the content folder. Empty leaves the world out: no
  /// level, no packs and no hero, for tests that place their own units.
  std::filesystem::path homeMap = "maps/home";  // .tmj or .tmx
  /// A map already loaded that is played instead of homeMap (the stress dungeon); not owned.
  const engine::TiledMap* homeLevel = nullptr;
  /// How units find their targets.
  TargetSearch targets = TargetSearch::indexed;
  /// Shows the debug interface: the currency shop, free heals, dismissal and a free buff.
  bool debugUi = false;
  /// Shows the frame-time readout.
  bool showFps = false;
};

/// Fills an empty scene with the game and returns its frame behaviour. Throws ContentError when
/// the content is broken.
EcsStartup& BuildGameScene(engine::Scene& scene, const SceneContext& context);
/// The scene's references that BuildGameScene put beside its frame.
SceneRefs& RefsOf(const EcsStartup& startup);

}  // namespace game
