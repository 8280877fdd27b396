#pragma once
// Draws the scene's sprites through a camera.

#include <limits>

#include "engine/render/camera.h"
#include "engine/render/painter.h"
#include "engine/scene/scene.h"

namespace engine {

/// Every active, enabled sprite renderer of the scene: lower sorting orders first, and within one
/// order the higher y first, so that what stands lower on the screen is drawn in front.
/// `minOrder` and `maxOrder` (of a group, or of a sprite outside any) pick a band of them, so
/// that UI can be drawn between bands.
void DrawSprites(const Scene& scene, const Camera& camera, Painter& painter,
                 int minOrder = std::numeric_limits<int>::min(),
                 int maxOrder = std::numeric_limits<int>::max());

}  // namespace engine
