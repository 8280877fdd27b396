#pragma once
// Builds the HUD on the 540 x 960 interface canvas, around the stick's free middle: the gold,
// minion and enemy counters, the hero's hit-point bar, the buttons that open the windows, the
// minimap and a random minion, and the debug panel (currency shop, free heals, dismissal, a buff
// without a video) that shows only with the debug interface.

#include "engine/render/sprite_atlas.h"
#include "engine/scene/game_object.h"
#include "game/frame/ecs_startup.h"
#include "game/interface/scene_refs.h"

namespace game {

/// Marks a HUD panel that the buttons over the world keep clear of, so that none lies under it.
void KeepClearOfWorldButtons(engine::GameObject& panel);

/// Adds the HUD's parts to `hud` and points the scene's references at them; the buttons that
/// act call the frame's entry points.
void BuildHud(engine::GameObject& hud, EcsStartup& startup, SceneRefs& refs,
              const engine::SpriteLibrary& sprites);

}  // namespace game
