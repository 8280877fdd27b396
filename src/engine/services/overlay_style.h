#pragma once
// The game's art for what the platform services draw over it (ads, the review prompt); plain
// rectangles where a sprite is missing. The game fills it in as its scene is built.

#include <memory>
#include <vector>

#include "engine/render/sprite.h"

namespace engine::services {

struct OverlayStyle {
  std::shared_ptr<const Sprite> panel;   // nine-sliced, 8-pixel borders
  std::shared_ptr<const Sprite> button;  // nine-sliced, 4-pixel borders
  /// Figures that hop through an ad's video.
  std::vector<std::shared_ptr<const Sprite>> showcase;
};

}  // namespace engine::services
