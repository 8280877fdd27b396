#include "game/world/level_builder.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/content_error.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/tilemap_walls.h"
#include "engine/render/sprite_atlas.h"
#include "engine/tilemap/map_builder.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSpawnerLayer = "spawners";
constexpr std::string_view kSpawnerClass = "Spawner";

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// A tile that names its sprite must cut the sheet exactly where that sprite is, so that a
// repacked sheet cannot silently show the wrong ground.
void CheckTileSprites(const engine::TiledMap& map, const engine::SpriteLibrary& sprites) {
  for (const engine::TilesetDef& ts : map.tilesets) {
    for (const auto& [id, tile] : ts.tiles) {
      const auto name = tile.properties.Read<std::string>("sprite");
      if (!name) continue;
      const std::string key = tile.properties.KeyOf("sprite");
      const auto sprite = sprites.Find(*name);
      if (!sprite && !sprites.HasSheetOf(tile.sprite.image)) {
        // The tileset is right; the sheet that names its pieces is what is missing.
        const fs::path index = fs::path(tile.sprite.image).replace_extension(".json");
        throw engine::ContentError(index.generic_string(), "",
                                   "missing: no sprite sheet is cut from " +
                                       fs::path(tile.sprite.image).filename().string() +
                                       ", whose sprites the tiles of " + ts.file + " use");
      }
      if (!sprite) throw engine::ContentError(ts.file, key, "no sprite is named " + Quoted(*name));
      const engine::TileFrame& f = tile.sprite;
      if (f.x != sprite->x || f.y != sprite->y || f.width != sprite->width ||
          f.height != sprite->height)
        throw engine::ContentError(
            ts.file, key,
            "tile " + std::to_string(id) + " is cut at " + std::to_string(f.x) + "," +
                std::to_string(f.y) + " " + std::to_string(f.width) + "x" +
                std::to_string(f.height) + " but sprite " + Quoted(*name) + " is at " +
                std::to_string(sprite->x) + "," + std::to_string(sprite->y) + " " +
                std::to_string(sprite->width) + "x" + std::to_string(sprite->height));
    }
  }
}

engine::Tilemap* Layer(const std::vector<engine::Tilemap*>& maps, const engine::TiledMap& map,
                       std::string_view name, bool required) {
  for (engine::Tilemap* m : maps)
    if (m->gameObject().name == name) return m;
  if (required)
    throw engine::ContentError(map.file, "layers",
                               "the tile layer " + Quoted(name) + " is missing");
  return nullptr;
}

std::string Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return std::string(s.substr(first, last - first + 1));
}

// "man, hamster" -> {"man", "hamster"}; an empty text leaves the spawner's default kinds.
std::vector<std::string> SplitIds(const std::string& text, const engine::ContentError& onEmpty) {
  std::vector<std::string> ids;
  if (Trim(text).empty()) return ids;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    std::string id = Trim(std::string_view(text).substr(start, comma - start));
    if (id.empty()) throw onEmpty;
    ids.push_back(std::move(id));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ids;
}

// One spawner object of the map as a child of the level's object, at its place in the world.
Spawner& BuildSpawner(const engine::TiledMap& map, const engine::TiledObject& obj,
                      engine::GameObject& levelObject) {
  const std::string at = "layers[" + std::string(kSpawnerLayer) + "].objects[" +
                         (obj.name.empty() ? "id=" + std::to_string(obj.id) : obj.name) + "]";
  if (obj.type != kSpawnerClass)
    throw engine::ContentError(map.file, at,
                               "class " + Quoted(obj.type) + " is not " + Quoted(kSpawnerClass));
  if (obj.name.empty()) throw engine::ContentError(map.file, at, "a spawner needs a name");
  // Errors about a property name the spawner rather than its position in the file.
  engine::Properties props(map.file, at);
  props.items = obj.properties.items;
  for (const engine::Property& p : props.items)
    if (p.name != "unitId" && p.name != "minionsCount" && p.name != "minionIds" &&
        p.name != "radius" && p.name != "canRespawn")
      throw engine::ContentError(map.file, at + "." + p.name, "is not a spawner property");

  engine::GameObject& go = levelObject.AddChild(obj.name);
  const engine::Vec2 p = obj.point ? obj.position : obj.center();
  go.transform.localPosition = {p.x, p.y, 0};
  auto& s = go.AddBehaviour<Spawner>();
  // unitId: the leader's definition id; "player" makes the hero's spawn point.
  s.unitId = props.Require<std::string>("unitId");
  if (Trim(s.unitId).empty()) throw engine::ContentError(map.file, at + ".unitId", "is empty");
  // minionsCount: minions created with each leader.
  s.minionsCount = props.Get<int>("minionsCount", s.minionsCount);
  if (s.minionsCount < 0)
    throw engine::ContentError(map.file, at + ".minionsCount", "must not be negative");
  if (s.minionsCount > kMaxMinionsPerSpawner)
    throw engine::ContentError(map.file, at + ".minionsCount",
                               std::to_string(s.minionsCount) + " is more than the " +
                                   std::to_string(kMaxMinionsPerSpawner) +
                                   " minions a spawner may have");
  // minionIds: the kinds each minion is drawn from, separated by commas.
  s.minionIds = SplitIds(props.Get<std::string>("minionIds", ""),
                         engine::ContentError(map.file, at + ".minionIds", "has an empty id"));
  // radius: half the side of the square the leader wanders in, world units.
  s.radius = props.Get<float>("radius", s.radius);
  if (s.radius < 0) throw engine::ContentError(map.file, at + ".radius", "must not be negative");
  // The leader's wander grid has (2 radius)^2 points, walked whenever it picks a target.
  if (!(s.radius <= kMaxSpawnerRadius))
    throw engine::ContentError(map.file, at + ".radius",
                               "must be at most " + std::to_string(int(kMaxSpawnerRadius)));
  // canRespawn: the pack comes back whenever it is wiped out.
  s.canRespawn = props.Get<bool>("canRespawn", s.canRespawn);
  return s;
}

// Units made on top of each other all touch at once: the physics of a few thousand in one place
// takes gigabytes and minutes a frame. However the level's spawners stand, the pairs of units
// that start within reach of each other stay within a bound.
void CheckCrowds(const engine::TiledMap& map, const std::vector<const Spawner*>& spawners) {
  struct Place {
    engine::Vec3 at;
    long long units;
    const Spawner* spawner;
  };
  std::vector<Place> places;
  for (const Spawner* s : spawners)
    places.push_back({s->transform().localPosition, 1LL + s->minionsCount, s});
  std::sort(places.begin(), places.end(),
            [](const Place& a, const Place& b) { return a.at.x < b.at.x; });
  // near[i]: the units that start within kCrowdRadius of spawner i, its own included.
  std::vector<long long> near(places.size());
  for (size_t i = 0; i < places.size(); ++i) {
    near[i] += places[i].units;
    for (size_t j = i + 1; j < places.size() && places[j].at.x - places[i].at.x < kCrowdRadius;
         ++j) {
      const engine::Vec3 d = places[j].at - places[i].at;
      if (d.x * d.x + d.y * d.y >= kCrowdRadius * kCrowdRadius) continue;
      near[i] += places[j].units;
      near[j] += places[i].units;
    }
  }
  long long pairs = 0;
  size_t worst = 0;
  for (size_t i = 0; i < places.size(); ++i) {
    pairs += places[i].units * near[i];
    if (near[i] > near[worst]) worst = i;
  }
  pairs /= 2;
  if (pairs > kMaxStartingPairs)
    throw engine::ContentError(
        map.file, "layers[" + std::string(kSpawnerLayer) + "].objects",
        "the packs start too crowded: " + std::to_string(pairs) +
            " pairs of leaders and minions within " + std::to_string(int(kCrowdRadius)) +
            " units of each other, more than the " + std::to_string(kMaxStartingPairs) +
            " a level may start with; the most crowded place is at " +
            places[worst].spawner->name() + ", with " + std::to_string(near[worst]) + " units");
}

}  // namespace

BuiltLevel BuildLevelFromMap(engine::Scene& scene, const fs::path& tmj,
                             const engine::SpriteLibrary& sprites, const fs::path& content) {
  return BuildLevel(scene, engine::LoadTiledMap(tmj, content), sprites);
}

namespace {

// Fills a switched-off root with the map's level; the caller wakes it.
BuiltLevel BuildInto(engine::GameObject& root, const engine::TiledMap& map,
                     const engine::SpriteLibrary& sprites) {
  CheckTileSprites(map, sprites);
  const engine::TileLibrary tiles(map);
  const std::vector<engine::Tilemap*> maps = engine::BuildTilemaps(map, tiles, root);

  BuiltLevel built{root.AddBehaviour<Level>(), nullptr, {}};
  Level& level = built.level;
  level.mapFile = map.file;
  level.landSource = Layer(maps, map, "land", true);
  level.walls = Layer(maps, map, "walls", true);
  level.waterSource = Layer(maps, map, "water", true);
  level.fog = Layer(maps, map, "fog", false);
  level.landTile = tiles.FindByType("land");
  level.wallTile = tiles.FindByType("wall");
  level.waterTile = tiles.FindByType("water");
  level.fogTile = tiles.FindByType("fog");
  // isDungeon, level: map properties; the home location is neither a dungeon nor above level 1.
  level.isDungeon = map.properties.Get<bool>("isDungeon", false);
  level.level = map.properties.Get<int>("level", 1);
  // originX, originY: where the level's bottom-left corner stands in the world (a template's
  // copies stand there too, away from the home island).
  root.transform.localPosition = {map.properties.Get<float>("originX", 0),
                                  map.properties.Get<float>("originY", 0), 0};

  if (const engine::ObjectLayer* layer = map.FindObjectLayer(kSpawnerLayer)) {
    const std::string at = "layers[" + std::string(kSpawnerLayer) + "].objects";
    if (layer->objects.size() > kMaxSpawners)
      throw engine::ContentError(map.file, at,
                                 std::to_string(layer->objects.size()) +
                                     " spawners is more than the " + std::to_string(kMaxSpawners) +
                                     " a level may have");
    long units = 0;
    std::vector<const Spawner*> builtSpawners;
    for (const engine::TiledObject& obj : layer->objects) {
      Spawner& s = BuildSpawner(map, obj, root);
      builtSpawners.push_back(&s);
      units += 1 + s.minionsCount;
      if (units > kMaxLevelUnits)
        throw engine::ContentError(map.file, at,
                                   "the spawners make more than the " +
                                       std::to_string(kMaxLevelUnits) +
                                       " leaders and minions a level may have");
      if (s.unitId != "player") continue;
      if (built.heroSpawner != nullptr)
        throw engine::ContentError(
            map.file, "layers[spawners].objects[" + obj.name + "]",
            "a second spawner of the hero (\"" + built.heroSpawner->name + "\" is the first)");
      built.heroSpawner = &s.gameObject();
    }
    CheckCrowds(map, builtSpawners);
  }
  built.objects = BuildMapObjects(map, root, sprites);
  return built;
}

}  // namespace

BuiltLevel BuildLevel(engine::Scene& scene, const engine::TiledMap& map,
                      const engine::SpriteLibrary& sprites) {
  // Built switched off and woken complete, so that the level finds its spawners when it wakes.
  engine::GameObject& root = scene.CreateObject(fs::path(map.file).stem().string());
  root.SetActive(false);
  BuiltLevel built = BuildInto(root, map, sprites);
  if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(scene))
    engine::AddTilemapWalls(*physics, *built.level.walls);
  root.SetActive(true);
  return built;
}

std::unique_ptr<engine::GameObject> BuildLevelTemplate(const fs::path& tmj,
                                                       const engine::SpriteLibrary& sprites,
                                                       const fs::path& content) {
  const engine::TiledMap map = engine::LoadTiledMap(tmj, content);
  auto root = std::make_unique<engine::GameObject>(fs::path(map.file).stem().string());
  BuildInto(*root, map, sprites);
  return root;
}

}  // namespace game
