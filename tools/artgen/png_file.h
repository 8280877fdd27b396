#pragma once
// Writing RGBA pictures as PNG files.

#include <string>
#include <vector>

#include "art_source.h"

namespace artgen {

/// Writes `pixels` (width * height, rows from the top) to `path`. Throws std::runtime_error
/// naming the path when the file cannot be written.
void SavePng(const std::string& path, int width, int height, const std::vector<Rgba>& pixels);

}  // namespace artgen
