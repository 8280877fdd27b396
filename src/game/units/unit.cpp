/*
 * Turns a unit's definition and equipped items into effective stats, and applies them to hit
 * points, speed, attacks and loot. Sums adds up the stat lines once and keeps the result until its
 * key changes; the stat getters read from it, scale for a running buff where needed and truncate
 * where a whole number is wanted. Equipping changes flags on item definitions, which decides what
 * the next summing includes. Leader and spawner links also note the unit in a list on the other
 * side, so that its members can be found without walking all units.
 */
#include "game/units/unit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "ecs/world.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "game/figure/character_rig.h"
#include "game/interface/unit_ui.h"
#include "game/units/components.h"
#include "game/units/definitions.h"
#include "game/units/spawner.h"

namespace game {

int Unit::level() const {
  // The pass-throughs to the definition dereference so without a test, so it must be set before
  // they are called; wallet() and germons() need the definition's own pointer set as well.
  return so->level;
}

void Unit::level(int value) {
  so->level = value;
}

Status& Unit::status() const {
  return so->status;
}

Wallet& Unit::wallet() const {
  return *so->wallet;
}

void Unit::wallet(std::shared_ptr<Wallet> value) {
  so->wallet = std::move(value);
}

GermonMap& Unit::germons() const {
  return *so->germons;
}

void Unit::germons(std::shared_ptr<GermonMap> value) {
  so->germons = std::move(value);
}

bool Unit::IsReviveDefense() const {
  return so->reviveDefenseTimer > 0;
}

int Unit::HpPercent() const {
  // The division is done in floats, so 1 of 3 points gives 33 and not 0. With 0 points of a
  // maximum of 0 the quotient is NaN, which TruncToInt turns into 0.
  return TruncToInt(static_cast<float>(curHp) / static_cast<float>(MaxHp()) * 100.0f);
}

namespace {

// Notes a unit in a list of candidates; a full list first drops those that no longer belong, so
// it stays near the size of what it stands for.
template <class Belongs>
void Note(UnitList& seen, Unit* unit, Belongs belongs) {
  // Only the last entry is compared, which catches repeated calls cheaply; a unit noted again
  // after another one can appear twice, so an entry proves neither uniqueness nor present
  // membership.
  if (!seen.empty() && seen.back() == unit) return;
  // The sweep runs only when the next push would have to grow the list, so its cost is spread over
  // many pushes, and lists under 8 entries are never swept.
  if (seen.size() >= 8 && seen.size() == seen.capacity())
    std::erase_if(seen, [&](const Unit* c) { return !belongs(*c); });
  seen.push_back(unit);
}

}  // namespace

void Unit::spawner(engine::Ref<Spawner> value) {
  _spawner = std::move(value);
  // Read back from the member, because value has just been moved from.
  Spawner* s = _spawner.Get();
  // Only a spawner registered in this unit's world keeps a list.
  if (s == nullptr || s->entity.IsNull() || s->entity.GetWorld() != entity.GetWorld() ||
      !s->entity.Has<UnitSpawnerComponent>())
    return;
  Note(s->entity.Get<UnitSpawnerComponent>().unitsSeen, this,
       [s](const Unit& c) { return c.spawner().Get() == s; });
}

void Unit::Leader(Unit* value) {
  leader = value;
  if (value != nullptr)
    Note(value->followersSeen, this, [value](const Unit& c) { return c.leader == value; });
  // Runs for both cases, before the early return, so a unit that loses its leader gets the heavy
  // mass back.
  if (auto* b = body.Get()) b->setMass(value ? 1.0f : kLeaderMass);
  if (value == nullptr) return;
  team = value->team;
  // Replaces the follower's own speed line, with no multiplier or growth, so its level no longer
  // affects it. MveSpd includes the leader's buff: a sum of 20 read during a buff is stored as 26
  // and stays so after the buff ends.
  status().AddStat(StatId::mve_spd, value->MveSpd());
}

namespace {
// Each id's flat parts and multipliers summed over the equipped items, then the unit's own line:
// the order of the additions is the same whatever the number of ids.
template <std::size_t N>
std::array<float, N> SumStats(const Unit& u, const std::array<std::string_view, N>& ids) {
  // Flat parts and multipliers are gathered apart, so each multiplier scales the flat parts of all
  // lines. An item with 10 and 0.5 plus an own line of 20 and 0.25 give 30 and 0.75, hence 52.5,
  // where separate results would add up to 40.
  std::array<float, N> a{};
  std::array<float, N> m{};
  const auto add = [&](const Status& status, int level) {
    for (std::size_t k = 0; k < N; ++k)
      if (const Stat* line = status.GetStat(ids[k])) {
        a[k] += line->ResultAdd(level);
        m[k] += line->ResultMult(level);
      }
  };
  for (const ecs::Entity e : u.inventory) {
    if (!e.Has<ItemComponent>()) continue;
    const Item& item = e.Get<ItemComponent>().value;
    if (!item.so || !item.so->equipped) continue;
    add(item.so->status, item.so->level);
  }
  if (u.so) add(u.so->status, u.so->level);
  std::array<float, N> out{};
  for (std::size_t k = 0; k < N; ++k) {
    const float product = a[k] * m[k];  // rounded on its own, as the stat line does it
    out[k] = a[k] + product;
  }
  return out;
}

// An id's place in StatId's list, where the kept sums hold it.
constexpr std::size_t Place(std::string_view id) {
  for (std::size_t k = 0; k < StatId::kAll.size(); ++k)
    if (StatId::kAll[k] == id) return k;
  // One past the last place means the id is not among the kept ones; SumStat tests for it.
  return StatId::kAll.size();
}
// The place of a constant id, settled when compiled.
consteval std::size_t Slot(std::string_view id) {
  return Place(id);
}
}  // namespace

// Returns a reference to the kept array, which a later call may overwrite. Debug builds also sum
// afresh when the key matches and compare the bytes, so that a NaN sum still equals itself, and
// abort on a difference.
const std::array<float, StatId::kCount>& Unit::Sums() const {
  // The count starts at 1 and a new unit's key holds 0, so the first call always sums.
  const SumsKey key{StatChanges::Count(), so.get(), inventory.data(), inventory.size()};
  if (key != sumsKey_) {
    sums_ = SumStats(*this, StatId::kAll);
    sumsKey_ = key;
  }
#ifndef NDEBUG
  // A write that StatChanges did not see would leave the sums behind it.
  else if (const auto fresh = SumStats(*this, StatId::kAll);
           std::memcmp(fresh.data(), sums_.data(), sizeof(fresh)) != 0) {
    std::fprintf(stderr, "packwarden: the kept stat sums of \"%s\" are stale\n",
                 so ? so->name.c_str() : "");
    std::abort();
  }
#endif
  return sums_;
}

float Unit::SumStat(std::string_view statId) const {
  const std::size_t k = Place(statId);
  // An id outside the list is summed on the spot at each call and not kept.
  return k < StatId::kAll.size() ? Sums()[k] : SumStats<1>(*this, {statId})[0];
}

std::pair<int, int> Unit::AtkAndViewDst() const {
  const auto& sums = Sums();
  return {TruncToInt(sums[Slot(StatId::atk_dst)]), TruncToInt(sums[Slot(StatId::view_dst)])};
}

int Unit::MaxHp() const {
  return TruncToInt(Sums()[Slot(StatId::hp)]);
}

int Unit::Dmg() const {
  return TruncToInt(Sums()[Slot(StatId::dmg)]);
}

int Unit::Def() const {
  return TruncToInt(Sums()[Slot(StatId::def)]);
}

int Unit::AtkDst() const {
  return TruncToInt(Sums()[Slot(StatId::atk_dst)]);
}

int Unit::ViewDst() const {
  return TruncToInt(Sums()[Slot(StatId::view_dst)]);
}

int Unit::Crit() const {
  return TruncToInt(Sums()[Slot(StatId::crit)]);
}

int Unit::StatStun() const {
  return TruncToInt(Sums()[Slot(StatId::stun)]);
}

int Unit::StatDodge() const {
  return TruncToInt(Sums()[Slot(StatId::dodge)]);
}

int Unit::StatIgnoreStun() const {
  return TruncToInt(Sums()[Slot(StatId::ignore_stun)]);
}

float Unit::Knock() const {
  return Sums()[Slot(StatId::knock)] / 100.0f;
}

float Unit::MveSpd() const {
  return Sums()[Slot(StatId::mve_spd)] * BuffMult(1.3f);
}

float Unit::MveSpdConverted() const {
  return MveSpd() / 10.0f;
}

float Unit::AtkSpd() const {
  // This is an interval, so a buff shortens it: 100 hundredths become 70, or 0.7 seconds between
  // uses.
  return Sums()[Slot(StatId::atk_spd)] * BuffMult(0.7f);
}

float Unit::AtkSpdConverted() const {
  return AtkSpd() / 100.0f;
}

float Unit::BuffMult(float ifBufMult) const {
  return buffTimer > 0 ? ifBufMult : 1.0f;
}

int Unit::GoldLoot() const {
  // The level adds one coin per seven full levels: lootStart 1.5 at level 20 gives 1.5 + 2 = 3.5,
  // paid as 3.
  return TruncToInt(so->lootStart + static_cast<float>(so->level / 7));
}

void Unit::SetMaxHp() {
  curHp = MaxHp();
}

// Defence is taken off first and the rest raised to at least 1: 12 damage against a defence of 8
// costs 4, and 5 damage costs 1.
void Unit::TakeDamage(int damage) {
  // In 64 bits: authored numbers must not overflow the subtraction.
  const std::int64_t cost = std::max<std::int64_t>(1, std::int64_t{damage} - Def());
  curHp = static_cast<int>(std::max<std::int64_t>(std::numeric_limits<int>::min(), curHp - cost));
}

void Unit::UpdateHp() {
  const int max = MaxHp();
  // The maximum can drop when an item comes off or a level changes. Points are only ever lowered
  // here; a higher maximum does not heal.
  if (max < curHp) curHp = max;
  if (UnitUI* ui = unitUI.Get()) {
    if (HpBar* bar = ui->HpBar.Get()) {
      // The bar's address is part of the comparison, so a new bar is filled even when the numbers
      // are the same.
      if (const BarShown shown{bar, curHp, max}; shown != barShown) {
        bar->Set(static_cast<float>(curHp), static_cast<float>(max));
        barShown = shown;
      }
      // Set before the countdown below, so the bar is still shown in the frame in which the timer
      // runs out.
      bar->gameObject().SetActive(hpTimer > 0);
    }
  }
  if (hpTimer > 0) hpTimer -= engine::Time::deltaTime();
}

void Unit::UseHandItem() {
  if (handItem == ecs::Entity::Null()) return;
  UseItem(handItem, AtkSpd() / 100.0f);
}

void Unit::EquipItem(Item& item) {
  for (const ecs::Entity e : inventory) {
    if (!e.Has<ItemComponent>()) continue;
    Item& other = e.Get<ItemComponent>().value;
    // The item itself is left out by address, so equipping it again is harmless. The rig needs no
    // call for the item taken off, because the new one's name is set on it next.
    if (&other != &item && other.so && other.so->type == item.so->type) other.so->equipped = false;
  }
  CharacterRig* rig = charRig.Get();
  if (item.so->type == ItemType::weapon) {
    if (rig) rig->EnableWeapon(item.so->name);
    handItem = item.entity;
  } else if (rig) {
    rig->EnableArmor(item.so->name);
  }
  item.so->equipped = true;
  entity.Get<UpdateUIComponent>();
}

void Unit::UnequipItem(Item& item) {
  CharacterRig* rig = charRig.Get();
  if (item.so->type == ItemType::weapon) {
    if (rig) rig->EnableWeapon(ItemId::empty);
    // With no hand item, UseHandItem returns at once until a weapon is equipped again.
    handItem = ecs::Entity::Null();
  } else if (rig) {
    rig->EnableArmor(ItemId::empty);
  }
  item.so->equipped = false;
  entity.Get<UpdateUIComponent>();
}

// The pointers lead into the item components and own nothing, so they must not outlive the item
// entities.
std::vector<Item*> Unit::EquippedItems() const {
  std::vector<Item*> out;
  for (const ecs::Entity e : inventory) {
    if (!e.Has<ItemComponent>()) continue;
    Item& item = e.Get<ItemComponent>().value;
    if (item.so && item.so->equipped) out.push_back(&item);
  }
  return out;
}

std::vector<Germon*> Unit::EquippedGermons() const {
  std::vector<Germon*> out;
  if (!so || !so->germons) return out;
  // The records stay owned by the definition's map; the returned pointers are valid only while it
  // holds them.
  for (const auto& [id, record] : *so->germons)
    if (record && record->equipped()) out.push_back(record.get());
  return out;
}

engine::Vec3 Unit::BodyCenter() const {
  if (const auto* c = collider.Get()) return c->bounds().center;
  if (const auto* object = go.Get()) return object->transform.position();
  return {};
}

float Unit::GetRadius() const {
  const auto* c = collider.Get();
  return c ? c->extents().x : 0.0f;
}

void Unit::SetGoColor(engine::Color color) {
  for (const auto& ren : rens)
    if (auto* r = ren.Get()) r->color = color;
}

void Unit::Reset() {
  moveDir = {0, 0, 0};
  viewDir = {1, 0, 0};
  // A fixed start value, not the stat maximum: UpdateHp lowers it if the maximum is smaller, and
  // SetMaxHp is the call that fills the unit up. Fields not named here, such as the definition,
  // leader and timers, keep their values.
  curHp = 100;
  inventory = {};
  baseStats = {};
}

}  // namespace game
