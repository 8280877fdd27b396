#pragma once
// The HUD's strip of companion slots. The interface system fills them every frame from the
// hero's equipped companions, in their order.

#include <vector>

#include "engine/scene/game_object.h"
#include "game/interface/germon_item_ui.h"

namespace game {

class GermonsUI : public engine::BehaviourOf<GermonsUI> {
 public:
  /// Every active slot below this object when it wakes, in hierarchy order.
  std::vector<engine::Ref<GermonItemUI>> slots;

 protected:
  void Awake() override;
  void OnCloned(const engine::CloneMap& map) override {
    for (auto& slot : slots)
      map.Remap(slot);
  }
};

}  // namespace game
