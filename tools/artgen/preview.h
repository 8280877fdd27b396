#pragma once
// A contact sheet of all the art, for looking at it: every sprite scaled up on a checkerboard,
// each figure's clips in a row, the hero wearing each weapon and armour, the figures standing on
// the floor tile, then every sheet's sprites.

#include <vector>

#include "art_build.h"

namespace artgen {

struct Picture {
  int width = 0, height = 0;
  std::vector<Rgba> pixels;
};

[[nodiscard]] Picture RenderPreview(const Built& built, int scale = 4);

}  // namespace artgen
