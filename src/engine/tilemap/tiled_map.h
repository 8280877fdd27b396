#pragma once
// A map authored in the Tiled editor, saved as JSON (.tmj) or as XML (.tmx), read into plain
// structs: its tilesets (embedded, or external .tsj or .tsx files), its tile layers with the
// tiles decoded (CSV, or base64 plain or compressed with zlib, gzip or zstd), and its object
// layers with positions in world units. Only finite orthogonal maps are read; anything else is
// refused with a ContentError naming the file and the key or element
// (`[maps/home.tmj] layers[ground].data: ...`, `[maps/home.tmx] layer "ground" data: ...`).
//
// World units: one map tile is one unit, the map's bottom-left corner is the origin and y points
// up, whereas the editor counts pixels from the top-left with y down.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content_error.h"
#include "engine/core/math.h"
#include "engine/tilemap/grid.h"
#include "engine/tilemap/properties.h"
#include "engine/tilemap/tile.h"

namespace engine {

/// One tile of a tileset.
struct TileDef {
  TileFrame sprite;
  std::string type;  // the tile's class in the editor
  Properties properties;
};

struct TilesetDef {
  std::string name;
  int firstGid = 1;  // the map's global id of the tile with id 0
  int tileWidth = 0, tileHeight = 0;
  /// The file it was read from: the .tsj, or the map for an embedded tileset.
  std::string file;
  /// By id. A tileset cut from one image has ids 0..tilecount-1; a collection of images may
  /// have gaps.
  std::map<int, TileDef> tiles;
  Properties properties;

  [[nodiscard]] const TileDef* Find(int id) const {
    auto it = tiles.find(id);
    return it == tiles.end() ? nullptr : &it->second;
  }
};

/// A placed tile of a tile layer: an index into TiledMap::tilesets and an id within that tileset.
struct LayerTile {
  int tileset = -1;  // -1: the cell is empty
  int id = 0;
  TileFlip flip;
  [[nodiscard]] constexpr bool empty() const { return tileset < 0; }
  friend constexpr bool operator==(const LayerTile&, const LayerTile&) = default;
};

struct TileLayer {
  int id = 0;
  std::string name;
  int order = 0;  // position among all layers of the map, the bottom one first
  int width = 0, height = 0;
  bool visible = true;
  float opacity = 1;
  Color tint = Color::White();
  Properties properties;
  /// Row-major as in the editor: row 0 is the top row.
  std::vector<LayerTile> tiles;

  [[nodiscard]] const LayerTile& At(int column, int row) const {
    return tiles.at(static_cast<size_t>(row * width + column));
  }
  /// The world cell of a column and row: rows count down from the top, cells up from the bottom.
  [[nodiscard]] constexpr Vec3Int CellAt(int column, int row) const {
    return {column, height - 1 - row, 0};
  }
};

struct TiledObject {
  int id = 0;
  std::string name;
  std::string type;  // the object's class in the editor
  /// Bottom-left corner in world units; the point itself for a point object.
  Vec2 position;
  Vec2 size;  // world units; zero for a point
  bool point = false;
  bool ellipse = false;
  bool visible = true;
  LayerTile tile;  // the tile a tile object shows; empty for other objects
  Properties properties;

  [[nodiscard]] constexpr Vec2 center() const { return position + size * 0.5f; }
};

struct ObjectLayer {
  int id = 0;
  std::string name;
  int order = 0;
  bool visible = true;
  float opacity = 1;
  Properties properties;
  std::vector<TiledObject> objects;  // in the order of the file

  /// The first object with this name.
  [[nodiscard]] const TiledObject* Find(std::string_view objectName) const;
};

struct TiledMap {
  std::string file;
  int width = 0, height = 0;          // in tiles
  int tileWidth = 0, tileHeight = 0;  // pixels of one map cell
  std::vector<TilesetDef> tilesets;
  std::vector<TileLayer> tileLayers;      // bottom first
  std::vector<ObjectLayer> objectLayers;  // bottom first
  Properties properties;

  [[nodiscard]] const TileLayer* FindTileLayer(std::string_view name) const;
  [[nodiscard]] const ObjectLayer* FindObjectLayer(std::string_view name) const;
};

/// The widest and tallest map, in tiles, and the most objects of all its object layers: far
/// above what a level needs, and small enough that no map can make start-up take gigabytes.
inline constexpr int kMaxMapSide = 1024;
inline constexpr std::size_t kMaxMapObjects = 10000;

/// The file of the map `name`: `name` itself when it ends in .tmj or .tmx, else `name.tmj` or
/// `name.tmx`, whichever is there (`name.tmj` when neither is). The game names its maps without
/// the extension (`maps/home`), so an author may save either format; both at once is a
/// ContentError, since which one the game plays would be a guess.
[[nodiscard]] std::filesystem::path FindTiledMap(const std::filesystem::path& name);
/// Whether the map `name` is there, in either format.
[[nodiscard]] bool TiledMapExists(const std::filesystem::path& name);

/// Reads the map `name` (as FindTiledMap finds it) and the tilesets it refers to. Throws
/// ContentError naming the file and key. Every file the map names (tilesets, their images) must
/// lie inside `root` (the content folder; the map's own folder when empty) and be a regular file.
[[nodiscard]] TiledMap LoadTiledMap(const std::filesystem::path& name,
                                    const std::filesystem::path& root = {});
/// Reads a map from its text: XML when `path` ends in .tmx, else JSON. `path` names it in errors
/// and locates external tilesets.
[[nodiscard]] TiledMap ParseTiledMap(std::string_view text, const std::filesystem::path& path,
                                     const std::filesystem::path& root = {});

}  // namespace engine
