/*
 * TileLibrary makes each tile once, and BuildTilemaps looks up every filled layer cell in it and
 * places the shared pointer on a child Tilemap. The library must come from the same map, because
 * layer cells name their tileset by index.
 */
#include "engine/tilemap/map_builder.h"

#include <memory>

namespace engine {

// names_ and tiles_ grow together, so one index serves both and matches TiledMap::tilesets.
TileLibrary::TileLibrary(const TiledMap& map) {
  for (const TilesetDef& ts : map.tilesets) {
    names_.push_back(ts.name);
    auto& made = tiles_.emplace_back();
    for (const auto& [id, def] : ts.tiles)
      made[id] = std::make_shared<const Tile>(Tile{ts.name, id, def.type, def.sprite});
  }
}

TileRef TileLibrary::Get(int tileset, int id) const {
  if (tileset < 0 || tileset >= static_cast<int>(tiles_.size())) return nullptr;
  const auto& set = tiles_[static_cast<size_t>(tileset)];
  auto it = set.find(id);
  return it == set.end() ? nullptr : it->second;
}

TileRef TileLibrary::Find(std::string_view tileset, int id) const {
  // The first tileset of that name decides: if it lacks the id, no later namesake is tried.
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == tileset) return Get(static_cast<int>(i), id);
  return nullptr;
}

TileRef TileLibrary::FindByType(std::string_view type) const {
  for (const auto& set : tiles_)
    for (const auto& [id, tile] : set)
      if (tile->type == type) return tile;
  return nullptr;
}

std::vector<Tilemap*> BuildTilemaps(const TiledMap& map, const TileLibrary& tiles,
                                    GameObject& gridObject) {
  // An existing Grid keeps its own cell size.
  if (!gridObject.GetBehaviour<Grid>()) gridObject.AddBehaviour<Grid>();
  std::vector<Tilemap*> made;
  for (const TileLayer& layer : map.tileLayers) {
    GameObject& child = gridObject.AddChild(layer.name);
    auto& tilemap = child.AddBehaviour<Tilemap>();
    tilemap.sortingOrder = layer.order;
    tilemap.color = layer.tint;
    // Opacity scales the tint's alpha: 0.5 with opacity 0.5 gives 0.25.
    tilemap.color.a *= layer.opacity;
    for (int row = 0; row < layer.height; ++row)
      for (int column = 0; column < layer.width; ++column)
        if (const LayerTile& t = layer.At(column, row); !t.empty())
          tilemap.SetTile(layer.CellAt(column, row), tiles.Get(t), t.flip);
    // A hidden layer is still filled and returned, so activating the child is enough to show it.
    if (!layer.visible) child.SetActive(false);
    made.push_back(&tilemap);
  }
  return made;
}

}  // namespace engine
