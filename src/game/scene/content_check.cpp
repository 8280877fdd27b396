#include "game/scene/content_check.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <system_error>

#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/content_error.h"
#include "engine/core/content_json.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/scene.h"
#include "engine/tilemap/tiled_map.h"
#include "game/factory/definition_loader.h"
#include "game/factory/roster_loader.h"
#include "game/save/save_system.h"
#include "game/services/ad_keys.h"
#include "game/units/definition_json.h"
#include "game/units/definitions.h"
#include "game/units/wallet.h"
#include "game/world/level_builder.h"

namespace game {
namespace {
namespace fs = std::filesystem;

// The files directly in `folder` (or below it, when `deep`) whose names end in one of `suffixes`,
// in name order; none when the folder is missing.
std::vector<fs::path> FilesIn(const fs::path& folder,
                              std::initializer_list<std::string_view> suffixes, bool deep = false) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return out;
  auto take = [&](const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(ec)) return;
    for (std::string_view s : suffixes)
      if (name.size() > s.size() && name.ends_with(s)) {
        out.push_back(entry.path());
        return;
      }
  };
  if (deep)
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
      take(entry);
  else
    for (const auto& entry : fs::directory_iterator(folder, ec))
      take(entry);
  std::sort(out.begin(), out.end());
  return out;
}

class Checker {
 public:
  explicit Checker(fs::path content) : content_(std::move(content)) {}

  std::vector<std::string> Run() {
    std::error_code ec;
    if (!fs::is_directory(content_, ec)) {
      faults_.push_back(
          engine::ContentError(content_.string(), "", "no such content folder").what());
      return faults_;
    }
    Sheets();
    Controllers();
    Definitions();
    Maps();
    Sounds();
    Settings();
    return std::move(faults_);
  }

 private:
  // Runs one loader; its error becomes a fault and the check goes on. Returns whether it passed.
  bool Try(const std::function<void()>& load) {
    try {
      load();
      return true;
    } catch (const std::exception& e) {
      faults_.push_back(e.what());
      return false;
    }
  }

  void Missing(const fs::path& folder) {
    faults_.push_back(engine::ContentError(folder.string(), "", "the folder is missing").what());
  }

  void Sheets() {
    const fs::path folder = content_ / "sprites";
    if (!fs::is_directory(folder)) return Missing(folder);
    for (const fs::path& sheet : FilesIn(folder, {".json"}))
      Try([&] { sprites_.LoadSheet(sheet, nullptr); });
  }

  // A controller with a Die state is a unit's figure, which a definition's template may name.
  void Controllers() {
    const std::string suffix = ".controller.json";
    const auto lookup = [&](std::string_view n) { return sprites_.Find(n); };
    for (const fs::path& file : FilesIn(content_ / "anim", {suffix})) {
      const std::string name = file.filename().string();
      Try([&] {
        const engine::AnimatorController c = engine::LoadAnimatorController(file, lookup);
        for (const engine::AnimatorLayer& layer : c.layers)
          for (const engine::AnimatorState& state : layer.states)
            if (state.name == "Die") figures_.insert(name.substr(0, name.size() - suffix.size()));
        controllers_.insert(name.substr(0, name.size() - suffix.size()));
      });
    }
  }

  void Definitions() {
    const fs::path folder = content_ / "defs";
    if (!fs::is_directory(folder)) return Missing(folder);
    LoadedDefinitions loaded;
    for (const fs::path& file : FilesIn(folder, {".json"}, true)) {
      if (file == folder / kRostersFile) continue;  // not a definition: checked below
      const bool read = Try([&] {
        const std::string where = file.string();
        const nlohmann::json doc = engine::ReadContentJson(file);
        const std::string id = file.stem().string();
        std::shared_ptr<UnitSo> unit;
        std::shared_ptr<ItemSo> item;
        if (DefinitionKindOf(doc, file).unit) {
          unit = ReadUnitSo(doc, id, where, std::make_shared<Wallet>(0));
          if (unit->templateName.empty())
            throw engine::ContentError(where, "template",
                                       "missing; a unit needs the name of its figure");
          // A template whose controller is broken has its fault already.
          const std::string& figure = unit->templateName;
          const bool broken = !controllers_.contains(figure) &&
                              fs::exists(content_ / "anim" / (figure + ".controller.json"));
          if (!figures_.contains(figure) && !broken)
            throw engine::ContentError(
                where, "template",
                "no figure named \"" + figure + "\" (anim/" + figure + ".controller.json)");
          units_.insert(id);
          Unique(loaded.unitFiles, id, file, "unit");
        } else {
          item = ReadItemSo(doc, id, where);
          Unique(loaded.itemFiles, id, file, "item");
        }
        const EntitySo& so = unit ? static_cast<const EntitySo&>(*unit) : *item;
        if (!so.iconName.empty() && !sprites_.Find(so.iconName))
          throw engine::ContentError(where, "icon", "no sprite named \"" + so.iconName + "\"");
        if (unit)
          loaded.units.emplace(id, std::move(unit));
        else
          loaded.items.emplace(id, std::move(item));
      });
      if (!read) broken_.insert(file.stem().string());
    }
    // The definitions that the game names and those its rosters list; a broken file would read
    // as missing here, so only once every file reads.
    if (broken_.empty()) {
      Try([&] { CheckRequiredDefinitions(loaded, folder); });
      Try([&] { (void)LoadRosters(folder / kRostersFile, loaded); });
    }
  }

  static void Unique(std::map<std::string, fs::path, std::less<>>& files, const std::string& id,
                     const fs::path& file, const char* what) {
    if (const auto first = files.find(id); first != files.end())
      throw engine::ContentError(file.string(), "",
                                 std::string("a second ") + what + " definition \"" + id +
                                     "\"; the first is " + first->second.string());
    files.emplace(id, file);
  }

  void Maps() {
    std::set<fs::path> names;  // without the extension: the game's own names of its maps
    for (const fs::path& file : FilesIn(content_ / "maps", {".tmj", ".tmx"}))
      names.insert(fs::path(file).replace_extension());
    for (const fs::path& name : names)
      Try([&] {
        const engine::TiledMap map = engine::LoadTiledMap(name, content_);
        engine::Scene scratch("check");
        BuildLevel(scratch, map, sprites_);
        Spawners(map);
        TilesetImages(map);
      });
  }

  // The game draws tiles from their "sprite" property, so no loader opens a tileset's picture;
  // the editor does, and a missing one leaves the author with a blank tileset. Maps that share a
  // tileset hear of it once.
  void TilesetImages(const engine::TiledMap& map) {
    for (const engine::TilesetDef& tileset : map.tilesets) {
      for (const auto& [id, tile] : tileset.tiles) {
        const std::string& image = tile.sprite.image;
        std::error_code ec;
        if (image.empty() || !pictures_.insert(tileset.file + "\n" + image).second ||
            fs::is_regular_file(image, ec))
          continue;
        const std::string key = tileset.file == map.file ? "tilesets[" + tileset.name + "].image"
                                                         : std::string("image");
        faults_.push_back(engine::ContentError(tileset.file, key, "no picture " + image).what());
      }
    }
  }

  // Each spawner's leader and minions name unit definitions (the hero's spawn point included).
  void Spawners(const engine::TiledMap& map) {
    const engine::ObjectLayer* layer = map.FindObjectLayer("spawners");
    if (layer == nullptr) return;
    for (const engine::TiledObject& obj : layer->objects) {
      const std::string at = "spawner \"" + obj.name + "\"";
      auto check = [&](const std::string& id, const char* field) {
        // A definition that is there but broken has its fault already.
        if (!units_.contains(id) && !broken_.contains(id))
          faults_.push_back(
              engine::ContentError(map.file, at,
                                   std::string(field) + " \"" + id + "\" names no unit definition")
                  .what());
      };
      check(obj.properties.Get<std::string>("unitId", ""), "unitId");
      const std::string minions = obj.properties.Get<std::string>("minionIds", "");
      for (size_t start = 0; start < minions.size();) {
        const size_t comma = std::min(minions.find(',', start), minions.size());
        std::string id = minions.substr(start, comma - start);
        id.erase(0, id.find_first_not_of(' '));
        id.erase(id.find_last_not_of(' ') + 1);
        check(id, "minionIds");
        start = comma + 1;
      }
    }
  }

  void Sounds() {
    const fs::path folder = content_ / "sounds";
    if (!fs::is_directory(folder)) return Missing(folder);
    for (const fs::path& file : FilesIn(folder, {".wav"}))
      Try([&] { (void)engine::AudioClip::Load(file); });
  }

  void Settings() {
    Try([&] { (void)ReadSaveLibrary(content_); });
    Try([&] { (void)LoadServiceSettings(content_); });
  }

  fs::path content_;
  std::vector<std::string> faults_;
  engine::SpriteLibrary sprites_;
  std::set<std::string, std::less<>> controllers_, figures_, units_;
  std::set<std::string, std::less<>> broken_;
  std::set<std::string, std::less<>>
      pictures_;  // tileset pictures looked at, one fault each  // definitions with a fault, by id
};

}  // namespace

std::vector<std::string> CheckContent(const std::filesystem::path& content) {
  return Checker(content).Run();
}

}  // namespace game
