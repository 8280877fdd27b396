#pragma once
// Draws the scene's sprites through a camera.

#include "engine/render/camera.h"
#include "engine/render/painter.h"
#include "engine/scene/scene.h"

namespace engine {

/// Every active, enabled sprite renderer of the scene: lower sorting orders first, and within one
/// order the higher y first, so that what stands lower on the screen is drawn in front.
void DrawSprites(const Scene& scene, const Camera& camera, Painter& painter);

}  // namespace engine
