// The interface system's companion parts: the companion window's sub-system and the HUD's
// companion slots.

#include "engine/ui/image.h"
#include "game/frame/ecs_startup.h"
#include "game/frame/scene_extensions.h"
#include "game/interface/germon_window.h"
#include "game/interface/germon_window_sub_system.h"
#include "game/interface/germons_ui.h"
#include "game/interface/ui_system.h"
#include "game/units/definitions.h"
#include "game/units/unit.h"

namespace game {

UISystem::UISystem() = default;
UISystem::~UISystem() = default;

void UISystem::UpdateGermonSlots(const Unit& unit) {
  GermonsUI* strip = core != nullptr ? core->GermonsUi.Get() : nullptr;
  if (strip == nullptr) return;
  const std::vector<ecs::Entity> live = GetUnitGermonsEntities(unit);
  const std::vector<Germon*> equipped = unit.EquippedGermons();
  for (size_t k = 0; k < strip->slots.size(); ++k) {
    GermonItemUI* slot = strip->slots[k].Get();
    if (slot == nullptr) continue;
    if (slot->icon) {
      slot->icon->sprite = nullptr;
      slot->icon->enabled = false;  // an image without a sprite would draw a plain rectangle
    }
    if (slot->hpBar) slot->hpBar->Set(0, 1);
    slot->SetTimer(0, 1);
    if (k >= equipped.size()) continue;
    const Germon* g = equipped[k];
    // By the record itself, as the unit system tells a companion alive.
    const ecs::Entity* found = nullptr;
    for (const ecs::Entity& e : live)
      if (e.Get<GermonComponent>().value.get() == g) {
        found = &e;
        break;
      }
    if (found != nullptr && slot->hpBar) {
      const Unit& companion = found->Get<UnitComponent>().value;
      slot->hpBar->Set(companion.curHp, companion.MaxHp());
    }
    if (slot->icon) {
      slot->icon->sprite = g->so->icon;
      slot->icon->enabled = slot->icon->sprite != nullptr;
      if (slot->iconBack) SceneExtensions::FitIconOnSlot(*slot->icon, *slot->iconBack, 1);
    }
    slot->SetTimer(found != nullptr ? 0 : g->reviveTimer, Germon::REVIVE_MAX);
  }
}

}  // namespace game
