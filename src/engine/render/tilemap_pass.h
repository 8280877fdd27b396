#pragma once
// Draws the scene's tile maps through a camera, below the sprites.

#include "engine/render/camera.h"
#include "engine/render/painter.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"

namespace engine {

/// Every active, enabled tile map in ascending sorting order; only the cells the camera sees.
void DrawTilemaps(const Scene& scene, const Camera& camera, Painter& painter,
                  TextureCache& textures);

}  // namespace engine
