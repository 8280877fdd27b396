#pragma once
// The currency shop panel: its content holds one TextButtonWithIcon per currency.

#include "engine/scene/game_object.h"

namespace game {

class DonateShopUI : public engine::BehaviourOf<DonateShopUI> {
 public:
  engine::Ref<engine::GameObject> content;

 protected:
  void OnCloned(const engine::CloneMap& map) override { map.Remap(content); }
};

}  // namespace game
