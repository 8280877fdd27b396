#include "game/hud/germon_window_sub_system.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "game/frame/scene_extensions.h"
#include "game/hud/ui_system.h"
#include "game/interface/germon_window.h"
#include "game/interface/scene_refs.h"
#include "game/interface/sound_manager.h"
#include "game/units/definitions.h"
#include "game/units/germon.h"
#include "game/units/stat.h"
#include "game/units/unit.h"

namespace game {
namespace {

constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kBlack{0, 0, 0, 1};
// What a locked record shows in place of its name and numbers.
constexpr const char* kUnknown = "??? ?????";

void Play(const char* sound) {
  if (SoundManager* manager = SoundManager::ins.Get()) manager->PlayOneShot(sound);
}

std::string KillsText(const Germon& g) {
  std::string text =
      "kills " + std::to_string(g.kills()) + "/" + std::to_string(g.KillsToNextLevel());
  if (g.level() < 1) return text + "\n" + kUnknown + "\n" + kUnknown;
  const Status& status = g.so->status;
  return text + "\nhp: " + FloatText(status.GetResult(StatId::hp, g.level())) +
         "\ndmg: " + FloatText(status.GetResult(StatId::dmg, g.level()));
}

size_t EquippedCount(const GermonMap& records) {
  size_t n = 0;
  for (const auto& [id, g] : records)
    if (g && g->equipped()) ++n;
  return n;
}

}  // namespace

GermonWindowSubSystem::GermonWindowSubSystem(UISystem& uisys_) : uisys(uisys_) {}

bool GermonWindowSubSystem::AnythingToLevel(const Unit& unit) {
  if (!unit.so || !unit.so->germons) return false;
  for (const auto& [id, record] : *unit.so->germons)
    if (record && record->CanLevelUp()) return true;
  return false;
}

void GermonWindowSubSystem::Update(int playerIndex) {
  const ecs::Entity heroEntity = uisys.update->GetEntity(playerIndex);
  Unit& unit = uisys.update->Get2(playerIndex).value;
  GermonWindow* window = uisys.core != nullptr ? uisys.core->germonWindow.Get() : nullptr;
  // A hidden window is not rebuilt: every kill marks the hero, and opening the window marks him
  // again, so it shows what is true when it opens.
  if (window == nullptr || !window->gameObject().activeSelf()) return;
  if (!window->itemList || !window->itemTemplate) return;
  engine::Scene* scene = window->gameObject().scene();
  if (scene == nullptr) return;

  SceneExtensions::Clear(window->itemList->transform);
  // The slots show the companions equipped now, in their order.
  const std::vector<Germon*> equipList = unit.EquippedGermons();
  const std::shared_ptr<GermonMap> records = unit.so->germons;
  const size_t slotCount = window->slots.size();

  // Every action ends alike: the live companions come back at once as they now are.
  UISystem& ui = uisys;
  const auto finish = [&ui, heroEntity](const char* sound) {
    ui.RespawnGermons(heroEntity);
    if (heroEntity.IsAlive()) heroEntity.Get<UpdateUIComponent>();
    Play(sound);
  };

  for (auto& [id, record] : unit.germons()) {
    if (!record) continue;
    const std::shared_ptr<Germon> held = record;
    Germon& g = *record;
    GermonItemWidget& row = scene->Instantiate(*window->itemTemplate, window->itemList.Get());
    if (row.icon) {
      row.icon->sprite = g.so->icon;
      row.icon->enabled = row.icon->sprite != nullptr;
      if (row.iconBack) SceneExtensions::FitIconOnSlot(*row.icon, *row.iconBack, 1);
    }
    if (row.equip && row.equip->image) row.equip->image->color = g.equipped() ? kGreen : kWhite;
    const bool obtained = g.level() >= 1;
    if (row.icon) row.icon->color = obtained ? kWhite : kBlack;
    if (row.name)
      row.name->text = obtained ? "Lv." + std::to_string(g.level()) + " " + g.id() : kUnknown;
    if (row.kills) row.kills->text = KillsText(g);
    if (row.lvlUpLabel) row.lvlUpLabel->text = g.level() == 0 ? "get" : "lvlUp";
    if (row.lvlUp) {
      row.lvlUp->interactable = g.CanLevelUp();
      // Two fingers can press it in one frame, before the rebuild disables it: the second press
      // must not level up on kills that the first one spent.
      SceneExtensions::UpdateListener(*row.lvlUp, [held, finish] {
        if (!held->CanLevelUp()) return;
        held->LevelUp();
        finish("craft");
      });
    }
    // A locked companion cannot be taken along; its button shows so, as the hero window's do.
    if (row.equip) row.equip->interactable = obtained;
    // Counted at the press, not at the rebuild: two equip buttons pressed in one frame must not
    // fill more slots than there are.
    if (obtained && row.equip)
      SceneExtensions::UpdateListener(*row.equip, [held, finish, records, slotCount] {
        if (records && EquippedCount(*records) < slotCount) held->equipped(true);
        finish("wooden_hit");
      });
  }

  for (const engine::Ref<EquipSlot>& ref : window->slots) {
    EquipSlot* slot = ref.Get();
    if (slot == nullptr) continue;
    if (slot->icon) {
      slot->icon->sprite = nullptr;
      slot->icon->enabled = false;  // an image without a sprite would draw a plain rectangle
    }
    if (slot->gameObject().childCount() > 0) slot->gameObject().child(0).SetActive(false);
    if (slot->remove) slot->remove->gameObject().SetActive(false);
    if (slot->btn) slot->btn->RemoveAllListeners();
  }
  for (size_t k = 0; k < slotCount && k < equipList.size(); ++k) {
    EquipSlot* slot = window->slots[k].Get();
    if (slot == nullptr) continue;
    const std::shared_ptr<Germon>* held = unit.germons().Find(equipList[k]->id());
    if (held == nullptr || !*held) continue;
    if (slot->remove) slot->remove->gameObject().SetActive(true);
    if (slot->icon) {
      slot->icon->sprite = (*held)->so->icon;
      slot->icon->enabled = slot->icon->sprite != nullptr;
    }
    if (slot->gameObject().childCount() > 0) slot->gameObject().child(0).SetActive(true);
    if (slot->btn)
      SceneExtensions::UpdateListener(*slot->btn, [g = *held, finish] {
        engine::log::Debug("un equip");
        g->equipped(false);
        finish("monster-1");
      });
  }
}

}  // namespace game
