/*
 * Prints balance tables by building a real game scene with silent audio and measuring what its
 * factory makes. PrintEconomy first points storage at an empty temporary folder, which has to
 * happen before the game is built. ReadEconomy then runs one frame, walks the requested portal
 * levels and the item list, and creates, reads and destroys a specimen of each monster and item.
 * The resulting Economy is plain data that EconomyCsv or EconomyJson turns into text.
 */
#include "app/economy.h"

#include <fmt/format.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <numeric>
#include <random>
#include <system_error>

#include "app/content_folder.h"
#include "app/options.h"
#include "engine/audio/silent_audio_device.h"
#include "engine/core/random.h"
#include "engine/core/storage.h"
#include "engine/core/time.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/scene.h"
#include "game/factory/factory_system.h"
#include "game/frame/ecs_startup.h"
#include "game/scene/game_scene.h"
#include "game/units/components.h"
#include "game/units/ids.h"
#include "game/world/gen_portal_system.h"

namespace app {
namespace {

// A data folder of its own, empty, for as long as the figures are read: a player's save would
// bring his item levels, and with them other upgrade prices.
class EmptyDataFolder {
 public:
  EmptyDataFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("packwarden-economy-" + std::to_string(std::random_device{}()))) {
    // Anything left under the same name goes first, so the storage root starts out empty.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    engine::Storage::SetRoot(path_);
  }
  ~EmptyDataFolder() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, as an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would delete the folder while the other object still relied on it.
  EmptyDataFolder(const EmptyDataFolder&) = delete;
  EmptyDataFolder& operator=(const EmptyDataFolder&) = delete;

 private:
  std::filesystem::path path_;
};

// A monster made by the factory as a pack makes it, read, and taken away again.
MonsterFigures Monster(game::FactorySystem& factory, const std::string& kind, int level) {
  const ecs::Entity e = factory.CreateMon(kind, level);
  game::Unit& unit = e.Get<game::UnitComponent>().value;
  MonsterFigures m;
  m.kind = kind;
  m.hp = unit.MaxHp();
  m.dmg = unit.Dmg();
  // Damage over the time between blows: 30 damage every 1.5 seconds gives 20. The floor keeps the
  // divisor above zero and caps the rate at 100 blows a second.
  m.dps = static_cast<double>(unit.Dmg()) / std::max(unit.AtkSpdConverted(), 0.01f);
  m.goldLoot = unit.GoldLoot();
  // Carried items are entities of their own, so they are destroyed one by one. The monster's
  // entity goes last because unit refers into its component.
  for (const ecs::Entity item : unit.inventory)
    item.Destroy();
  if (unit.go) unit.go->Destroy();
  e.Destroy();
  return m;
}

ItemFigures Item(game::FactorySystem& factory, int position, const std::string& id) {
  // A fresh copy built as the hero's items are: its stat lines are those of the balance.
  const std::shared_ptr<game::ItemSo> so = factory.CopyItemSo(id);
  const ecs::Entity e = factory.CreateItem(so, -1);
  ItemFigures f;
  f.position = position;
  f.id = id;
  f.type = so->type;
  f.buyPrice = so->buyPrice;
  f.upgradePrice = so->GetUpgradePrice();
  if (so->type == game::ItemType::weapon) {
    // Hundredths of a second between two blows.
    const float interval = so->status.GetResult(game::StatId::atk_spd, so->level);
    // The interval is in hundredths, hence the factor of 100: 20 damage at an interval of 50 gives
    // 40 a second. Armor leaves dps at 0, as weapons leave hp at 0.
    f.dps = so->status.GetResult(game::StatId::dmg, so->level) * 100 / std::max(interval, 1.0f);
  } else if (so->type == game::ItemType::armor) {
    f.hp = static_cast<int>(so->status.GetResult(game::StatId::hp, so->level));
  }
  e.Destroy();
  return f;
}

}  // namespace

Economy ReadEconomy(const std::filesystem::path& content, int first, int last) {
  engine::Time::Reset();
  // The fixed seed gives every reading the same starting random state.
  engine::Random::InitState(1);
  // Audio and sprites are declared before the scene that is built on them, so they are destroyed
  // after it.
  engine::SilentAudioDevice audio;
  engine::SpriteLibrary sprites;
  sprites.LoadFolder(content / "sprites", nullptr);
  engine::Scene scene{"Economy"};
  scene.MakeActive();
  // No home: no hero and no packs, only the factory's content.
  game::EcsStartup& startup = game::BuildGameScene(scene, {content, audio, sprites, {}});
  // One frame driven by hand, in the same order as the frame loop: update, late update, then
  // removal of destroyed objects. The factory is used only after it.
  engine::Time::BeginFrame(engine::Time::kFixedStep);
  scene.Update();
  scene.LateUpdate();
  scene.FlushDestroyed();
  game::FactorySystem& factory = *startup._factorySystem;

  Economy economy;
  const std::vector<int> packSizes = game::GenPortalSystem::PackSizes();
  // Starting the sum at 0.0 keeps it in floating point: sizes 2, 3 and 5 average 3.33, not 3.
  const double minionsPerPack = std::accumulate(packSizes.begin(), packSizes.end(), 0.0) /
                                static_cast<double>(packSizes.size());
  const int kept = factory.portalLevel;
  // Both ends are included. When first is above last no level is read, but the items still are.
  // portalLevel is set before mobIds() is asked, since that call takes no level, and the old value
  // is restored afterwards.
  for (int level = first; level <= last; ++level) {
    factory.portalLevel = level;
    LevelFigures l;
    l.level = level;
    for (const std::string& kind : factory.mobIds())
      l.pool.push_back(Monster(factory, kind, level));
    // No frames run in this loop, so the scene objects destroyed by Monster are flushed here,
    // level by level.
    scene.FlushDestroyed();
    l.rooms = game::GenPortalSystem::RoomCount(level);
    l.packs = l.rooms - 1;
    l.unitsPerPack = 1 + minionsPerPack;
    // Every pack is of one kind drawn from the pool, uniformly.
    double gold = 0, hp = 0;
    for (const MonsterFigures& m : l.pool) {
      gold += m.goldLoot;
      hp += m.hp;
    }
    // With 5 packs of 4 units there are 20 units; a pool paying 10 and 20 gold averages 15, so 300
    // gold is expected. Health is worked out the same way.
    const double units = l.packs * l.unitsPerPack;
    l.expectedGold = units * gold / static_cast<double>(l.pool.size());
    l.expectedHp = units * hp / static_cast<double>(l.pool.size());
    economy.levels.push_back(std::move(l));
  }
  factory.portalLevel = kept;
  for (size_t i = 0; i < factory.itemIds.size(); ++i)
    economy.items.push_back(Item(factory, static_cast<int>(i) + 1, factory.itemIds[i]));
  scene.FlushDestroyed();
  return economy;
}

// Fractions are rounded for reading here, while EconomyJson passes the doubles on unrounded.
std::string EconomyCsv(const Economy& economy) {
  std::string out = "level,kind,hp,dmg,dps,gold_loot\n";
  for (const LevelFigures& l : economy.levels)
    for (const MonsterFigures& m : l.pool)
      out +=
          fmt::format("{},{},{},{},{:.2f},{}\n", l.level, m.kind, m.hp, m.dmg, m.dps, m.goldLoot);
  out += "\nlevel,pool,rooms,packs,units_per_pack,expected_gold,expected_hp\n";
  for (const LevelFigures& l : economy.levels)
    out += fmt::format("{},{},{},{},{:.4f},{:.2f},{:.0f}\n", l.level, l.pool.size(), l.rooms,
                       l.packs, l.unitsPerPack, l.expectedGold, l.expectedHp);
  out += "\nitem,id,type,buy_price,upgrade_price,dps,hp\n";
  for (const ItemFigures& i : economy.items)
    out += fmt::format("{},{},{},{},{},{:.2f},{}\n", i.position, i.id, i.type, i.buyPrice,
                       i.upgradePrice, i.dps, i.hp);
  return out;
}

// Each level carries its monster pool nested inside it, so the first two CSV tables become one
// array.
nlohmann::json EconomyJson(const Economy& economy) {
  nlohmann::json levels = nlohmann::json::array();
  for (const LevelFigures& l : economy.levels) {
    nlohmann::json pool = nlohmann::json::array();
    for (const MonsterFigures& m : l.pool)
      pool.push_back({{"kind", m.kind},
                      {"hp", m.hp},
                      {"dmg", m.dmg},
                      {"dps", m.dps},
                      {"gold_loot", m.goldLoot}});
    levels.push_back({{"level", l.level},
                      {"pool", std::move(pool)},
                      {"rooms", l.rooms},
                      {"packs", l.packs},
                      {"units_per_pack", l.unitsPerPack},
                      {"expected_gold", l.expectedGold},
                      {"expected_hp", l.expectedHp}});
  }
  nlohmann::json items = nlohmann::json::array();
  for (const ItemFigures& i : economy.items)
    items.push_back({{"item", i.position},
                     {"id", i.id},
                     {"type", i.type},
                     {"buy_price", i.buyPrice},
                     {"upgrade_price", i.upgradePrice},
                     {"dps", i.dps},
                     {"hp", i.hp}});
  return {{"levels", std::move(levels)}, {"items", std::move(items)}};
}

int PrintEconomy(const Options& options) {
  // Must stand before ReadEconomy, whose game would otherwise use the previous storage root. The
  // folder is removed on return.
  const EmptyDataFolder folder;
  const Economy economy = ReadEconomy(FindContentFolder(options.contentDir),
                                      options.economyLevels.first, options.economyLevels.second);
  const std::string text =
      options.economyJson ? EconomyJson(economy).dump(2) + "\n" : EconomyCsv(economy);
  std::fputs(text.c_str(), stdout);
  // Buffered output may fail only when flushed, for example on a full disk, and that gives exit
  // code 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace app
