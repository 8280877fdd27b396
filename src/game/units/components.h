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
    c.value = Unit();
    c.value.Reset();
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
  /// A new item without a definition.
  static void AutoReset(ItemComponent& c) { c.value = Item(); }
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
