#pragma once
// The corpse as the scene has it: the remains on the floor and, above them, a world-space canvas
// with the tame and collect buttons, large enough for a finger on a phone.

#include <memory>

#include "engine/render/sprite_atlas.h"
#include "engine/scene/game_object.h"

namespace game {

/// The corpse template, carrying the Corpse: the sprite "corpse" under the living figures, and
/// "Buttons" above it with "TameButton" (the dead kind's figure and "Tame") and "CollectButton"
/// (a gem and "Loot"), drawn with "ui_button". Lives outside any scene; whoever builds the scene
/// keeps it for as long as the frame refers to it.
[[nodiscard]] std::unique_ptr<engine::GameObject> MakeCorpseTemplate(
    const engine::SpriteLibrary& sprites);

}  // namespace game
