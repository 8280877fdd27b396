#pragma once
// Builds the hero window for the 540 x 960 canvas: the hero's stats and two equipment slots
// (weapon, armour) at the top, below them a scrolling list whose rows come from a row template
// that the scene keeps.

#include "engine/render/sprite_atlas.h"
#include "engine/scene/scene.h"
#include "game/interface/player_window.h"

namespace game {

/// The window, hidden; its slots are collected by PlayerWindow::Init.
PlayerWindow& MakePlayerWindow(engine::Scene& scene, const engine::SpriteLibrary& sprites);

}  // namespace game
