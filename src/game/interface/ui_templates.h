#pragma once
// Templates of the widgets that the game copies into the world: floating texts and the display
// over every unit. They live outside any scene; whoever builds the scene keeps them for as long as
// the frame refers to them.

#include <memory>

#include "engine/render/sprite_atlas.h"
#include "engine/scene/game_object.h"

namespace game {

/// A world-space canvas that pointers pass through, with a centred label ("Text") and an icon
/// ("Icon", hidden until a popup has a sprite) to its left; carries the Popup.
[[nodiscard]] std::unique_ptr<engine::GameObject> MakePopupTemplate();

/// A world-space canvas a unit above its parent that pointers pass through, carrying the UnitUI:
/// "HpBar" with its frame "Back" and the scaled "Fill", and "Label" above the bar. Uses the sprites
/// "ui_hpbar_frame" and "ui_hpbar_fill" when the library has them, plain rectangles otherwise.
[[nodiscard]] std::unique_ptr<engine::GameObject> MakeUnitUiTemplate(
    const engine::SpriteLibrary& sprites);

}  // namespace game
