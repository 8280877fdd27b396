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

/// The drawing order of the hero's figure and display: above the monsters (0), below popups.
inline constexpr int HeroDrawOrder = 1;

/// The drawing order of the damage numbers: that of a corpse's buttons, which are made after the
/// numbers and so drawn over them; over the units, the hero and their bars; under the popups (10)
/// and a map object's buttons (20). So a number never hides a button's caption, and the drawing's
/// sort of canvases gets no key of its own for them.
inline constexpr int DamageNumberDrawOrder = 5;

/// A world-space canvas a unit above its parent that pointers pass through, carrying the UnitUI:
/// "HpBar" with its frame "Back" and the scaled "Fill", and "Label" above the bar. The bar stays
/// hidden until a hit shows it. Uses the sprites "ui_hpbar_frame" and "ui_hpbar_fill" when the
/// library has them, plain rectangles otherwise; the `hero`'s bar is wider, drawn at
/// HeroDrawOrder with "ui_hpbar_frame_hero" and "ui_hpbar_fill_green", a monster's one tile wide.
[[nodiscard]] std::unique_ptr<engine::GameObject> MakeUnitUiTemplate(
    const engine::SpriteLibrary& sprites, bool hero = false);

}  // namespace game
