/*
 * Copies unit and item definitions, reads them from content and turns them into entities. CopySo
 * relies on the virtual Clone to reproduce the concrete type, and BuildEntity points the new
 * entity's record back at the definition. Derived versions of ReadFields and BuildEntity call
 * their base first, then add their own part. Units take their general stat lines from SetUp, items
 * from BuildEntity; either step uses the numbers as they stand then, so reading comes first.
 */
#include "game/units/definitions.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "ecs/world.h"
#include "engine/core/block_pool.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "game/figure/character_rig.h"
#include "game/figure/improved_animator.h"
#include "game/frame/scene_extensions.h"
#include "game/interface/unit_ui.h"
#include "game/units/components.h"
#include "game/units/definition_json.h"

namespace game {

// Copying the enable_shared_from_this base shares no ownership: the new object's weak link starts
// empty and is set when its own shared_ptr is made.
EntitySo::EntitySo(const EntitySo& other)
    : std::enable_shared_from_this<EntitySo>(other),
      name(other.name),
      iconName(other.iconName),
      icon(other.icon),
      templateName(other.templateName),
      sceneTemplate(other.sceneTemplate) {}

ecs::Entity EntitySo::BuildEntity(ecs::World& /*world*/, engine::Scene& /*scene*/) {
  return ecs::Entity::Null();
}

void EntitySo::ReadFields(FieldReader& in) {
  in.String("icon", iconName);
}

// ---- units ----

UnitSo::UnitSo()
    : wallet(engine::MakePooled<Wallet>(0)), germons(engine::MakePooled<GermonMap>()) {}

// A stored field missing from this list silently falls back to its default in every copy. status
// is left out on purpose of SetUp, which fills it, and wallet and germons get new objects so that
// a copy does not write into the source's.
UnitSo::UnitSo(const UnitSo& other)
    : EntitySo(other),
      hp(other.hp),
      dmg(other.dmg),
      hpUp(other.hpUp),
      dmgUp(other.dmgUp),
      level(other.level),
      kills(other.kills),
      equipped(other.equipped),
      lootStart(other.lootStart),
      wallet(engine::MakePooled<Wallet>(0)),
      lastPosition(other.lastPosition),
      reviveDefenseTimer(other.reviveDefenseTimer),
      germons(engine::MakePooled<GermonMap>()),
      createMobs(other.createMobs) {}

void UnitSo::SetUp() {
  status.AddStat(StatId::hp, static_cast<float>(hp), 0, static_cast<float>(hpUp));
  status.AddStat(StatId::dmg, static_cast<float>(dmg), 0, static_cast<float>(dmgUp));
  status.AddStat(StatId::mve_spd, static_cast<float>(MobSpd));
  status.AddStat(StatId::view_dst, 3);
}

std::shared_ptr<UnitSo> UnitSo::CopySo() const {
  std::shared_ptr<UnitSo> copy = Clone();
  copy->SetUp();
  // Comes after SetUp because PlayerSo's override swaps the wallet pointer: amounts set earlier
  // would land in a purse that is then dropped.
  copy->wallet->Set(*wallet);
  return copy;
}

// Each concrete subclass overrides this; without an override CopySo would return a plain UnitSo,
// losing the subclass's fields and its BuildEntity.
std::shared_ptr<UnitSo> UnitSo::Clone() const {
  return engine::MakePooled<UnitSo>(CopyKey{}, *this);
}

ecs::Entity UnitSo::BuildEntity(ecs::World& world, engine::Scene& scene) {
  const engine::GameObject* source = sceneTemplate.Get();
  // Checked before NewEntity, so a missing template throws without leaving a half-built entity in
  // the world.
  if (source == nullptr)
    throw std::runtime_error("unit definition \"" + name + "\" has no scene template" +
                             (templateName.empty() ? "" : " \"" + templateName + "\""));
  const ecs::Entity e = world.NewEntity();
  Unit& unit = e.Get<UnitComponent>().value;
  unit.entity = e;
  // The unit shares this very definition, so units built from one definition share its level and
  // purse unless the caller uses CopySo first. A definition not held by a shared_ptr makes
  // shared_from_this throw std::bad_weak_ptr.
  unit.so = std::static_pointer_cast<UnitSo>(shared_from_this());
  engine::GameObject& object = scene.Instantiate(*source);
  unit.go = object;
  SceneExtensions::SetEntity(object, e);
  unit.animator = object.GetBehaviourInChildren<ImprovedAnimator>();
  unit.unitUI = object.GetBehaviourInChildren<UnitUI>();
  unit.charRig = object.GetBehaviourInChildren<CharacterRig>();
  unit.body = object.GetBehaviour<engine::Rigidbody2D>();
  unit.collider = object.GetBehaviour<engine::Collider2D>();
  // Takes the renderers enabled at this moment; one switched on later is not added here.
  object.ForEachBehaviourInChildren<engine::SpriteRenderer>(false, [&](engine::SpriteRenderer& r) {
    if (r.enabled) unit.rens.emplace_back(&r);
  });
  return e;
}

void UnitSo::ReadFields(FieldReader& in) {
  EntitySo::ReadFields(in);
  in.String("template", templateName);
  in.Int("hp", hp);
  in.Int("dmg", dmg);
  in.Int("hpUp", hpUp);
  in.Int("dmgUp", dmgUp);
  in.Int("level", level);
  in.Int("kills", kills);
  in.Bool("equipped", equipped);
  in.Vec3("lastPosition", lastPosition);
  in.Float("reviveDefenseTimer", reviveDefenseTimer);
  in.MobSaves("createMobs", createMobs);
  in.Float("lootStart", lootStart);
}

// The copy constructor carries playerWallet over but gives wallet a fresh purse, so this step is
// what joins a copy to the shared one. Without a playerWallet the definition keeps its own.
void PlayerSo::SetUp() {
  UnitSo::SetUp();
  if (playerWallet) wallet = playerWallet;
}

std::shared_ptr<UnitSo> PlayerSo::Clone() const {
  return engine::MakePooled<PlayerSo>(CopyKey{}, *this);
}

ecs::Entity PlayerSo::BuildEntity(ecs::World& world, engine::Scene& scene) {
  const ecs::Entity e = UnitSo::BuildEntity(world, scene);
  e.Get<PlayerComponent>();
  // SetUp gives these two ids the general values, MobSpd 60 and the stored hp; the hero's numbers
  // come in only here, when his entity is built.
  status.AddStat(StatId::mve_spd, static_cast<float>(PlayerSpd));
  // The hero's own hit points do not grow: armour adds the rest.
  status.AddStat(StatId::hp, 200);
  Unit& unit = e.Get<UnitComponent>().value;
  unit.go->name = "player";
  unit.team = PlayerTeam;
  return e;
}

void PlayerSo::ReadFields(FieldReader& in) {
  UnitSo::ReadFields(in);
  in.Int("reviveCount", reviveCount);
}

std::shared_ptr<UnitSo> BotSo::Clone() const {
  return engine::MakePooled<BotSo>(CopyKey{}, *this);
}

ecs::Entity BotSo::BuildEntity(ecs::World& world, engine::Scene& scene) {
  const ecs::Entity e = UnitSo::BuildEntity(world, scene);
  e.Get<BotComponent>();
  Unit& unit = e.Get<UnitComponent>().value;
  unit.go->name = name;
  unit.team = 1;
  return e;
}

// ---- items ----

ItemSo::ItemSo(const ItemSo& other)
    : EntitySo(other),
      buyWalletId(other.buyWalletId),
      buyPrice(other.buyPrice),
      upPrice(other.upPrice),
      level(other.level),
      fastSlot(other.fastSlot),
      equipped(other.equipped),
      type(other.type),
      sold(other.sold) {}

std::shared_ptr<ItemSo> ItemSo::CopySo() const {
  return Clone();
}

std::shared_ptr<ItemSo> ItemSo::Clone() const {
  return engine::MakePooled<ItemSo>(CopyKey{}, *this);
}

// With upPrice 300,000,000 at level 10 the product is 3,000,000,000, returned as 2,147,483,647.
// upPrice is widened before the multiplication, so the product itself does not overflow 32 bits.
int ItemSo::GetUpgradePrice() const {
  // The last items of the list cost hundreds of millions per level: keep the product in range.
  // A price below 0 would pay the player for the upgrade.
  const std::int64_t price = std::int64_t{upPrice} * level;
  return static_cast<int>(std::clamp<std::int64_t>(price, 0, std::numeric_limits<int>::max()));
}

ecs::Entity ItemSo::BuildEntity(ecs::World& world, engine::Scene& /*scene*/) {
  const ecs::Entity e = world.NewEntity();
  Item& item = e.Get<ItemComponent>().value;
  item.entity = e;
  item.so = std::static_pointer_cast<ItemSo>(shared_from_this());
  return e;
}

void ItemSo::ReadFields(FieldReader& in) {
  EntitySo::ReadFields(in);
  in.String("buyWalletId", buyWalletId);
  in.Int("buyPrice", buyPrice);
  in.Int("upPrice", upPrice);
  in.Int("level", level);
  in.Int("fastSlot", fastSlot);
  in.Bool("equipped", equipped);
  in.String("type", type);
  in.Bool("sold", sold);
}

ecs::Entity WeaponSo::BuildEntity(ecs::World& world, engine::Scene& scene) {
  const ecs::Entity e = ItemSo::BuildEntity(world, scene);
  // Written to the definition, replacing whatever type the content gave; the item made above sees
  // it through its so pointer.
  type = ItemType::weapon;
  return e;
}

void WeaponSo::ReadFields(FieldReader& in) {
  ItemSo::ReadFields(in);
  in.Int("dmg", dmg);
  in.Int("dmgUp", dmgUp);
}

std::shared_ptr<ItemSo> SwordSo::Clone() const {
  return engine::MakePooled<SwordSo>(CopyKey{}, *this);
}

ecs::Entity SwordSo::BuildEntity(ecs::World& world, engine::Scene& scene) {
  const ecs::Entity e = WeaponSo::BuildEntity(world, scene);
  e.Get<SwordComponent>();
  status.AddStat(StatId::dmg, static_cast<float>(dmg), 0, static_cast<float>(dmgUp))
      .BaseScaler(BaseStatId::DEX);
  status.AddStat(StatId::def, 1);
  status.AddStat(StatId::atk_spd, 100);  // one use a second
  return e;
}

std::shared_ptr<ItemSo> BowSo::Clone() const {
  return engine::MakePooled<BowSo>(CopyKey{}, *this);
}

ecs::Entity BowSo::BuildEntity(ecs::World& world, engine::Scene& scene) {
  const ecs::Entity e = WeaponSo::BuildEntity(world, scene);
  e.Get<BowComponent>();
  status.AddStat(StatId::dmg, static_cast<float>(dmg), 0, static_cast<float>(dmgUp))
      .BaseScaler(BaseStatId::DEX);
  status.AddStat(StatId::atk_dst, 2);
  // A smaller number is faster: the bow's 50 allows twice the uses of the sword's 100.
  status.AddStat(StatId::atk_spd, 50);  // two uses a second
  status.AddStat(StatId::crit, 50);
  return e;
}

std::shared_ptr<ItemSo> ArmorSo::Clone() const {
  return engine::MakePooled<ArmorSo>(CopyKey{}, *this);
}

ecs::Entity ArmorSo::BuildEntity(ecs::World& world, engine::Scene& scene) {
  const ecs::Entity e = ItemSo::BuildEntity(world, scene);
  type = ItemType::armor;
  // Uses hp and hpUp as they are at build time; before ReadFields both would still be the default
  // 1.
  status.AddStat(StatId::hp, static_cast<float>(hp), 0, static_cast<float>(hpUp))
      .BaseScaler(BaseStatId::STR);
  return e;
}

void ArmorSo::ReadFields(FieldReader& in) {
  ItemSo::ReadFields(in);
  in.Int("hp", hp);
  in.Int("hpUp", hpUp);
}

}  // namespace game
