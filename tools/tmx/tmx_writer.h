#pragma once
// The XML twin of a Tiled JSON map or tileset: the same map, tilesets, layers, objects, classes
// and properties, written as the editor writes .tmx and .tsx files, with the tile layers in the
// layer format asked for.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tmx {

/// How tile layers are stored: "csv", "base64" (plain), "zlib", "gzip" or "zstd" (base64 of the
/// compressed ids), or "mixed" (the layers take those five in turn, bottom first).
struct Options {
  std::string data = "csv";
  /// When not empty, an external tileset's file name gets this extension (".tsx"), for a map
  /// whose tilesets are converted too.
  std::string tilesetExtension;
};

/// The .tmx text of a .tmj map. Throws std::runtime_error naming the key of what it cannot write.
[[nodiscard]] std::string MapToXml(const nlohmann::json& map, const Options& options);
/// The .tsx text of a .tsj tileset.
[[nodiscard]] std::string TilesetToXml(const nlohmann::json& tileset);

/// The layer formats of Options::data, for the command line.
[[nodiscard]] bool IsLayerFormat(std::string_view data);

}  // namespace tmx
