#include "game/factory/factory_system.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "game/frame/scene_extensions.h"
#include "game/interface/scene_refs.h"
#include "game/interface/ui_templates.h"
#include "game/interface/unit_ui.h"
#include "game/units/ids.h"
#include "game/units/minions.h"
#include "game/units/saturate.h"
#include "game/units/spawner.h"

namespace game {
namespace {

template <class T>
const std::shared_ptr<T>& Lookup(const DefinitionMap<T>& map, std::string_view id,
                                 const char* what) {
  const auto it = map.find(id);
  if (it == map.end())
    throw std::out_of_range(std::string("no ") + what + " definition \"" + std::string(id) + "\"");
  return it->second;
}

// A follower stands a step behind its leader: -1 or 0 on each axis.
void PlaceBeside(Unit& unit, const Unit& leaderUnit) {
  const int i = engine::Random::Range(-1, 1);
  const int j = engine::Random::Range(-1, 1);
  const engine::Vec3 at = leaderUnit.go->transform.position();
  unit.go->transform.setPosition({at.x + static_cast<float>(i), at.y + static_cast<float>(j), 0});
}

}  // namespace

void FactorySystem::Inject(ecs::Injector& in) {
  in(core);
  in(world);
  in(players);
  in(unitsNotGermons);
}

void FactorySystem::Init() {
  if (core == nullptr || core->contentFolder.empty()) {
    engine::log::Debug("FactorySystem: no content folder, no definitions loaded");
    return;
  }
  const std::filesystem::path folder = core->contentFolder / "defs";
  // The set-up step of each definition runs as it is read, before the balance: the loaded
  // definitions' stat lines keep the stored numbers, the copies made later the balanced ones.
  LoadedDefinitions loaded =
      LoadDefinitions(folder, {core->sprites, core->unitTemplates}, playerWallet);
  CheckRequiredDefinitions(loaded, folder);
  SetRosters(LoadRosters(folder / kRostersFile, loaded));
  itemMap = std::move(loaded.items);
  unitMap = std::move(loaded.units);
  Balance();
  CreateGermonsData();
}

// ---- lookups ----

const std::shared_ptr<UnitSo>& FactorySystem::OriginalUnitSo(std::string_view id) const {
  return Lookup(unitMap, id, "unit");
}

const std::shared_ptr<ItemSo>& FactorySystem::OriginalItemSo(std::string_view id) const {
  return Lookup(itemMap, id, "item");
}

std::shared_ptr<UnitSo> FactorySystem::CopyUnitSo(std::string_view id) const {
  std::shared_ptr<UnitSo> copy = OriginalUnitSo(id)->CopySo();
  copy->name = id;
  return copy;
}

std::shared_ptr<ItemSo> FactorySystem::CopyItemSo(std::string_view id) const {
  std::shared_ptr<ItemSo> copy = OriginalItemSo(id)->CopySo();
  copy->name = id;
  return copy;
}

PlayerSo& FactorySystem::GetPlayerSo() const {
  auto* hero = dynamic_cast<PlayerSo*>(OriginalUnitSo("player").get());
  if (hero == nullptr) throw std::logic_error("the unit definition \"player\" is not a player");
  return *hero;
}

// ---- creation ----

engine::Scene& FactorySystem::GameScene() const {
  engine::Scene* scene = core ? core->gameObject().scene() : nullptr;
  if (scene == nullptr) throw std::logic_error("FactorySystem: the frame is not in a scene");
  return *scene;
}

ecs::Entity FactorySystem::CreateUnit(const std::shared_ptr<UnitSo>& so) {
  const ecs::Entity e = so->BuildEntity(*world, GameScene());
  Unit& unit = e.Get<UnitComponent>().value;
  unit.entity = e;
  unit.SetMaxHp();
  unit.go->name += std::to_string(index);
  ++index;
  // Every unit wears a copy of the frame's overhead display; one that its figure brings would
  // draw a second, never-updated bar, so it goes.
  if (core != nullptr && core->unitUiTemplate) {
    if (UnitUI* own = unit.unitUI.Get()) {
      if (&own->gameObject() == unit.go.Get())
        unit.go->DestroyBehaviour(*own);
      else
        own->gameObject().Destroy();
    }
    const bool hero = e.Has<PlayerComponent>() && core->heroUiTemplate;
    unit.unitUI = &GameScene().Instantiate(hero ? *core->heroUiTemplate : *core->unitUiTemplate,
                                           unit.go.Get());
  }
  // The hero's figure stands over the monsters and their bars, so none hides his face.
  if (e.Has<PlayerComponent>() && unit.go)
    if (auto* group = unit.go->GetBehaviour<engine::SortingGroup>())
      group->sortingOrder = HeroDrawOrder;
  return e;
}

ecs::Entity FactorySystem::CreateUnitCopy(std::string_view id) {
  return CreateUnit(CopyUnitSo(id));
}

ecs::Entity FactorySystem::CreateUnitOriginal(std::string_view id) {
  return CreateUnit(OriginalUnitSo(id));
}

ecs::Entity FactorySystem::CreatePlayer(std::string_view id) {
  const ecs::Entity e = CreateUnit(OriginalUnitSo(id));
  Unit& hero = e.Get<UnitComponent>().value;
  // An entity for every listed item, owned or not: the flags on the loaded definitions say which
  // he owns and wears, so they carry over from the last hero and from the save.
  for (const std::string& itemId : itemIds)
    hero.inventory.push_back(CreateItemOriginal(itemId, -1));
  hero.germons(germons);

  // Equipping clears the flag of the other items of its type: the first flagged one of each type
  // in list order is worn.
  bool wearing = false;
  for (const ecs::Entity itemEntity : hero.inventory) {
    Item& item = itemEntity.Get<ItemComponent>().value;
    if (!item.equipped()) continue;
    hero.EquipItem(item);
    wearing = true;
  }
  if (!wearing && !hero.inventory.empty()) {
    Item& first = hero.inventory.front().Get<ItemComponent>().value;
    first.sold(true);  // a new player's first item is free
    hero.EquipItem(first);
  }
  hero.SetMaxHp();

  if (engine::FollowCamera* camera = core ? core->camera.Get() : nullptr) {
    camera->Follow = hero.go;
    camera->enabled = true;
  }
  e.Get<UpdateUIComponent>();
  return e;
}

ecs::Entity FactorySystem::CreateMon(const std::shared_ptr<UnitSo>& so, int level) {
  const ecs::Entity e = CreateUnit(so);
  Unit& mon = e.Get<UnitComponent>().value;
  mon.inventory.push_back(CreateItemCopy(ItemId::MonSword, -1));
  // Only the flag: the weapon is not shown and no HUD refresh is asked for.
  mon.handItem = mon.inventory.front();
  mon.handItem.Get<ItemComponent>().value.equipped(true);
  // The portal level can be taken below 1; no unit is born with no hit points.
  mon.level(std::max(level, 1));
  mon.SetMaxHp();
  return e;
}

ecs::Entity FactorySystem::CreateMon(std::string_view id, int level) {
  return CreateMon(CopyUnitSo(id), level);
}

Unit& FactorySystem::CreateMinion(std::string_view minionId, Unit& leaderUnit, int level) {
  const ecs::Entity e = CreateMon(CopyUnitSo(minionId), level);
  Unit& minion = e.Get<UnitComponent>().value;
  PlaceBeside(minion, leaderUnit);
  minion.spawner(leaderUnit.spawner());
  minion.Leader(&leaderUnit);
  return minion;
}

Unit& FactorySystem::CreateMinion(Spawner& spawner, Unit& leaderUnit, int level) {
  const std::string id = SceneExtensions::RandomItem(spawner.minionIds);
  Unit& minion = CreateMinion(id, leaderUnit, level);
  minion.spawner(spawner);
  return minion;
}

void FactorySystem::CreateGermon(Unit& leaderUnit, const std::shared_ptr<Germon>& germon,
                                 int level) {
  // The record's own definition: the companion's level is the record's.
  const ecs::Entity e = CreateMon(germon->so, level);
  e.Get<GermonComponent>().value = germon;
  Unit& companion = e.Get<UnitComponent>().value;
  PlaceBeside(companion, leaderUnit);
  companion.Leader(&leaderUnit);
  companion.SetGoColor({0, 1, 0, 1});
  companion.SetMaxHp();
}

ecs::Entity FactorySystem::CreateItem(const std::shared_ptr<ItemSo>& so, int fastSlot) {
  const ecs::Entity e = so->BuildEntity(*world, GameScene());
  Item& item = e.Get<ItemComponent>().value;
  item.entity = e;
  item.fastSlot(fastSlot);
  return e;
}

ecs::Entity FactorySystem::CreateItemCopy(std::string_view id, int fastSlot) {
  return CreateItem(CopyItemSo(id), fastSlot);
}

ecs::Entity FactorySystem::CreateItemOriginal(std::string_view id, int fastSlot) {
  return CreateItem(OriginalItemSo(id), fastSlot);
}

// ---- the monster pool and prices ----

int FactorySystem::MaxMobs() const {
  if (portalLevel < 1) return 1;
  int c = portalLevel - 5;
  int s = 10;
  int m = 2;
  while (true) {
    engine::log::Debug("step: {}, maxMobs: {}, portaLevelCopy: {}", s, m, c);
    if (c < 1) return m;
    c -= s;
    s += 5;
    ++m;
  }
}

std::vector<std::string> FactorySystem::mobIds() const {
  const auto count = std::min<std::size_t>(static_cast<std::size_t>(MaxMobs()), _mobsIds.size());
  return {_mobsIds.begin(), _mobsIds.begin() + static_cast<std::ptrdiff_t>(count)};
}

void FactorySystem::BuyRandomMinion() {
  if (players == nullptr || players->Count() == 0) return;
  Unit& hero = players->Get2(0).value;
  // The limit comes first: at the limit the hero keeps his gold.
  // His ordinary minions, companions left out, as the unit system's GetCommonMinions lists them.
  if (std::ssize(MinionsOf(hero, *unitsNotGermons)) >= hero.MaxMons) return;
  if (!hero.wallet().Buy(WalletId::gold, BuyRandomMobPrice())) return;
  const std::vector<std::string> pool = mobIds();
  CreateMinion(SceneExtensions::RandomItem(pool), hero, portalLevel);
}

// ---- the balance ----

void FactorySystem::SetRosters(Rosters rosters) {
  _mobsIds = std::move(rosters.monsters);
  itemIds = std::move(rosters.items);
  germonIds = std::move(rosters.companions);
}

void FactorySystem::Balance() {
  // Items: each one costs twice the one before. The 24th costs 100 x 2^23, which still fits in
  // 32 bits; a longer list's prices stop at the 32-bit limit.
  UnitBalancer items(5, 5);
  std::int64_t a = 50;
  for (const std::string& id : itemIds) {
    ItemSo& so = *OriginalItemSo(id);
    so.buyWalletId = WalletId::gold;
    so.buyPrice = SaturatedAdd(0, 2 * a);
    so.upPrice = SaturatedAdd(0, (4 * a) / 10);
    if (auto* weapon = dynamic_cast<WeaponSo*>(&so)) {
      weapon->dmg = items.Add(100) / 10;
      weapon->dmgUp = items.AddUp(10) / 10;
      items.DoStep();
    } else if (auto* armor = dynamic_cast<ArmorSo*>(&so)) {
      armor->hp = items.Add(100);
      armor->hpUp = items.AddUp(10);
      items.DoStep();
    }
    a = std::min<std::int64_t>(2 * a, std::numeric_limits<std::int32_t>::max());
  }

  // Monsters share one curve; their own stored damage growth alone sets them apart.
  const UnitBalancer mobs(1, 1);
  for (const std::string& id : _mobsIds) {
    UnitSo& so = *OriginalUnitSo(id);
    so.lootStart = 1;
    so.hpUp = mobs.AddUp(10);
    so.dmgUp = so.dmgUp / 10;
    so.hp = mobs.Add(100);
    so.dmg = mobs.Add(100) / 10;
  }
}

void FactorySystem::CreateGermonsData() {
  for (const std::string& id : germonIds) {
    std::shared_ptr<UnitSo> copy = CopyUnitSo(id);  // after the balance: balanced numbers
    auto record = std::make_shared<Germon>(copy);
    record->kills(startGermonKills);
    germons->Add(copy->name, std::move(record));
  }
}

int FactorySystem::formulaUnitGoldLoot(const Unit& unit) {
  return unit.GoldLoot();  // the formula lives with the unit, where the damage system reads it
}

}  // namespace game
