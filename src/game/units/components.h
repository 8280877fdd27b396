#pragma once
// The components of units and items. Plain value records; a marker has no fields and its
// presence is the information.

#include <memory>
#include <utility>

#include "game/units/germon.h"
#include "game/units/item.h"
#include "game/units/unit.h"

namespace game {

/// The entity is the hero.
struct PlayerComponent {};

/// The entity is a unit.
struct UnitComponent {
  Unit value;
  /// A fresh, usable record: reset, empty inventory, 100 hit points.
  static void AutoReset(UnitComponent& c) {
    // The lists' room stays in the slot for the next unit filed there: monsters come and go.
    Unit& u = c.value;
    auto rens = std::move(u.rens);
    auto inventory = std::move(u.inventory);
    auto followers = std::move(u.followersSeen);
    auto atk = std::move(u.atkTargets);
    auto view = std::move(u.viewTargets);
    u = Unit();
    u.Reset();
    rens.clear();
    inventory.clear();
    followers.clear();
    atk.clear();
    view.clear();
    u.rens = std::move(rens);
    u.inventory = std::move(inventory);
    u.followersSeen = std::move(followers);
    u.atkTargets = std::move(atk);
    u.viewTargets = std::move(view);
  }
};

/// The unit is computer-driven.
struct BotComponent {
  float idleTimer = 0;  // rest left between two walks of a leader
};

/// The unit is a summoned companion of this record.
struct GermonComponent {
  std::shared_ptr<Germon> value;
};

/// The entity is an item.
struct ItemComponent {
  ItemComponent() = default;
  explicit ItemComponent(std::shared_ptr<ItemSo> so) : value(std::move(so)) {}

  Item value;
  /// A new item without a definition. An item gone changes the sums of a unit listing it.
  static void AutoReset(ItemComponent& c) {
    c.value = Item();
    StatChanges::Note();
  }
};

/// The item is a melee weapon.
struct SwordComponent {};
/// The item is a ranged weapon.
struct BowComponent {};
/// Use the item now; consumed by the weapon system of its kind.
struct UseRequest {};
/// The hero's HUD and windows need rebuilding.
struct UpdateUIComponent {};

}  // namespace game
