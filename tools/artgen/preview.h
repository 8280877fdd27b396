#pragma once
// A contact sheet of all the art, for looking at it: every sprite scaled up on a checkerboard,
// each figure's clips in a row, the hero wearing each weapon and armour, the figures standing on
// the floor tile, then every sheet's sprites.

#include <string>
#include <vector>

#include "art_build.h"

namespace artgen {

struct Picture {
  int width = 0, height = 0;
  std::vector<Rgba> pixels;
};

struct PreviewOptions {
  int scale = 4;
  std::string only;  // non-empty: just the figures and sprites whose names contain it
};

[[nodiscard]] Picture RenderPreview(const Built& built, const PreviewOptions& options = {});

}  // namespace artgen
