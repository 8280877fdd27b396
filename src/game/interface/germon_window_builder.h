#pragma once
// Builds the companion window and the HUD's companion slots for the 540 x 960 canvas: the
// window's three equipment slots sit at the top of its body above a scrolling list whose rows
// come from a row template that the scene keeps; the HUD's three slots sit under the home button.

#include "engine/render/sprite_atlas.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/interface/germon_window.h"
#include "game/interface/germons_ui.h"

namespace game {

/// The window, hidden; its slots are collected by GermonWindow::Init.
GermonWindow& MakeGermonWindow(engine::Scene& scene, const engine::SpriteLibrary& sprites);

/// Three slots on `hud`, each an icon on its back, a hit-point bar below and the revive slider
/// over the icon; blank until the interface system fills them.
GermonsUI& MakeGermonsUi(engine::GameObject& hud, const engine::SpriteLibrary& sprites);

}  // namespace game
