/*
 * Forwards an item's lasting state to its definition and gates its use by a cooldown. A change
 * made here is seen at once by every holder of the same definition, while the cooldown timer
 * belongs to the runtime record.
 */
#include "game/units/item.h"

#include <utility>

#include "ecs/world.h"
#include "game/units/components.h"
#include "game/units/definitions.h"

namespace game {

Item::Item(std::shared_ptr<ItemSo> definition) : so(std::move(definition)) {}

const std::string& Item::id() const {
  return so->name;
}

Status& Item::status() const {
  return so->status;
}

bool Item::equipped() const {
  return so->equipped;
}

void Item::equipped(bool value) {
  so->equipped = value;
}

const std::string& Item::type() const {
  return so->type;
}

void Item::type(std::string_view value) {
  so->type = value;
}

int Item::fastSlot() const {
  return so->fastSlot;
}

void Item::fastSlot(int value) {
  so->fastSlot = value;
}

bool Item::sold() const {
  return so->sold;
}

void Item::sold(bool value) {
  so->sold = value;
}

int Item::level() const {
  return so->level;
}

void Item::level(int value) {
  so->level = value;
}

void UseItem(ecs::Entity itemEntity, float atkSpd) {
  if (!itemEntity.Has<ItemComponent>()) return;
  Item& item = itemEntity.Get<ItemComponent>().value;
  if (!item.AtkSpdReady()) return;
  // Called for its effect: asking for the component is what marks the entity.
  itemEntity.Get<UseRequest>();
  // A value of zero or less leaves the item ready for the very next call.
  item.atkSpdTimer = atkSpd;
}

}  // namespace game
