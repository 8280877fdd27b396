#pragma once
// The map objects of a level, from its Tiled map's "objects" layer: the dungeon portal, healers,
// teleports, action objects and named points (content/maps/README.md lists their properties).
// Each becomes a child of the level's object with its picture and a floating button.

#include <string>
#include <vector>

#include "engine/render/sprite_atlas.h"
#include "engine/scene/game_object.h"
#include "engine/tilemap/tiled_map.h"

namespace game {

struct BuiltMapObjects {
  engine::GameObject* genPortal = nullptr;
  /// The teleport named "teleportHome": the way home from a cleared dungeon.
  engine::GameObject* teleportHome = nullptr;
  /// The point named "baseEnterPoint": where the hero arrives at home.
  engine::GameObject* baseEnterPoint = nullptr;
  /// The places a player looks for on the map (the portal, healers, action objects), with the
  /// name the map gives them.
  struct Place {
    std::string name;
    engine::GameObject* object = nullptr;
  };
  std::vector<Place> places;
};

/// Builds the objects of the map's "objects" layer below `levelRoot`. Throws ContentError naming
/// the file and the object for an unknown class or property, a teleport whose `to` names no
/// object, an unknown event, or a second portal.
BuiltMapObjects BuildMapObjects(const engine::TiledMap& map, engine::GameObject& levelRoot,
                                const engine::SpriteLibrary& sprites);

}  // namespace game
