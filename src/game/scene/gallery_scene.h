#pragma once
// The gallery: every figure playing its clips, the hero trying on every weapon and armour, every
// icon, the tiles and map objects, and each interface widget, on one screen, so the whole look
// can be checked at a glance (and by screenshot).

#include <filesystem>

#include "engine/render/sprite_atlas.h"
#include "engine/scene/scene.h"

namespace game {

struct GalleryContext {
  std::filesystem::path content;
  const engine::SpriteLibrary& sprites;
};

/// Fills an empty scene with the gallery. Throws ContentError when a sheet or controller is
/// missing or broken.
void BuildGalleryScene(engine::Scene& scene, const GalleryContext& context);

}  // namespace game
