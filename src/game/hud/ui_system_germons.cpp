// The interface system's companion parts: the companion window's sub-system and the HUD's
// companion slots.

#include <utility>

#include "engine/ui/image.h"
#include "game/frame/scene_extensions.h"
#include "game/hud/germon_window_sub_system.h"
#include "game/hud/ui_system.h"
#include "game/interface/germon_window.h"
#include "game/interface/germons_ui.h"
#include "game/interface/scene_refs.h"
#include "game/units/definitions.h"
#include "game/units/unit.h"

namespace game {

UISystem::UISystem() = default;
UISystem::~UISystem() = default;

void UISystem::UpdateGermonSlots(const Unit& unit) {
  GermonsUI* strip = core != nullptr ? core->GermonsUi.Get() : nullptr;
  if (strip == nullptr || germons == nullptr) return;
  // Walked in place rather than listed: the HUD runs every frame and allocates nothing.
  const GermonMap* records = unit.so ? unit.so->germons.get() : nullptr;
  decltype(std::declval<const GermonMap&>().begin()) next{};
  if (records != nullptr) next = records->begin();
  const auto nextEquipped = [&]() -> const Germon* {
    for (; records != nullptr && next != records->end(); ++next)
      if (next->second && next->second->equipped()) return (next++)->second.get();
    return nullptr;
  };
  for (size_t k = 0; k < strip->slots.size(); ++k) {
    GermonItemUI* slot = strip->slots[k].Get();
    if (slot == nullptr) continue;
    if (slot->icon) {
      slot->icon->sprite = nullptr;
      slot->icon->enabled = false;  // an image without a sprite would draw a plain rectangle
    }
    if (slot->hpBar) slot->hpBar->Set(0, 1);
    slot->SetTimer(0, 1);
    const Germon* g = nextEquipped();
    if (g == nullptr) continue;
    // By the record itself, as the unit system tells a companion alive.
    const Unit* found = nullptr;
    for (const int i : germons->Iterate()) {
      const Unit& companion = germons->Get2(i).value;
      if (companion.Leader() == &unit && germons->Get1(i).value.get() == g) {
        found = &companion;
        break;
      }
    }
    if (found != nullptr && slot->hpBar) slot->hpBar->Set(found->curHp, found->MaxHp());
    if (slot->icon) {
      slot->icon->sprite = g->so->icon;
      slot->icon->enabled = slot->icon->sprite != nullptr;
      if (slot->iconBack) SceneExtensions::FitIconOnSlot(*slot->icon, *slot->iconBack, 1);
    }
    slot->SetTimer(found != nullptr ? 0 : g->reviveTimer, Germon::REVIVE_MAX);
  }
}

}  // namespace game
