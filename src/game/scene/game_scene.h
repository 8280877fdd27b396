#pragma once
// Builds the game scene: the objects and behaviours the game starts with.

#include "engine/scene/scene.h"

namespace game {

class EcsStartup;

/// Fills an empty scene with the game and returns its frame behaviour.
EcsStartup& BuildGameScene(engine::Scene& scene);

}  // namespace game
