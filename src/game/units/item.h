#pragma once
// The runtime record of one item entity. Its level and flags live on its definition, so that the
// hero's items keep them across his deaths and into the save.

#include <memory>
#include <string>
#include <string_view>

#include "ecs/entity.h"

namespace game {

class ItemSo;
class Status;

class Item {
 public:
  Item() = default;
  explicit Item(std::shared_ptr<ItemSo> definition);

  ecs::Entity entity;
  std::shared_ptr<ItemSo> so;
  /// Seconds until the item may be used again.
  float atkSpdTimer = 0;

  // Pass-through to the definition, which the item must have.
  [[nodiscard]] const std::string& id() const;
  [[nodiscard]] Status& status() const;
  [[nodiscard]] bool equipped() const;
  void equipped(bool value);
  [[nodiscard]] const std::string& type() const;
  void type(std::string_view value);
  [[nodiscard]] int fastSlot() const;
  void fastSlot(int value);
  [[nodiscard]] bool sold() const;
  void sold(bool value);
  [[nodiscard]] int level() const;
  void level(int value);

  [[nodiscard]] bool AtkSpdReady() const { return atkSpdTimer <= 0; }
};

/// The cooldown gate of an item: when the entity holds a ready item, marks it with UseRequest and
/// restarts its cooldown at `atkSpd` seconds; otherwise does nothing.
void UseItem(ecs::Entity itemEntity, float atkSpd);

}  // namespace game
