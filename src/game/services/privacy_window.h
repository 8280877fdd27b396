#pragma once
// The privacy window: a sheet along the bottom of the screen that leaves the game playable
// above it, with the policy's summary, a button that opens the policy and one that accepts it.

#include "engine/render/sprite_atlas.h"
#include "engine/scene/scene.h"
#include "game/services/privacy_controller.h"

namespace game {

/// Builds the window (object "PrivacyWindow") with its controller in `scene`.
PrivacyController& MakePrivacyWindow(engine::Scene& scene, const engine::SpriteLibrary& sprites);

}  // namespace game
