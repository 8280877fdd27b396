// The interface system's HUD every frame: the counters and the hero's bar, the moments (the
// dungeon's level, its banner, the buff's time), the first game's hints, and the minimap.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/combat/unit_system.h"
#include "game/control/player_system.h"
#include "game/corpses/corpse.h"
#include "game/factory/factory_system.h"
#include "game/hud/ui_system.h"
#include "game/interface/first_game_hints.h"
#include "game/interface/hud_moments.h"
#include "game/interface/scene_refs.h"
#include "game/interface/ui_hp_bar.h"
#include "game/interface/wallet_ui.h"
#include "game/units/ids.h"
#include "game/world/level.h"
#include "game/world/level_system.h"

namespace game {

void UISystem::UpdateHUD(int playerIndex) {
  Unit& unit = players->Get2(playerIndex).value;
  const int n = NotPlayerBotsCount();
  if (WalletUI* wallet = core->WalletUi.Get()) {
    const int minions = _unitSystem != nullptr ? _unitSystem->CountCommonMinions(unit) : 0;
    const std::int32_t* gold = unit.wallet().dict.Find(WalletId::gold);
    wallet->Set("gold", gold != nullptr ? *gold : 0);
    wallet->Set("pet", std::to_string(minions) + "/" + std::to_string(unit.MaxMons));
    wallet->Set("enemy", n >= 1 ? std::to_string(n) : std::string());
    wallet->Enable("enemy", n > 0);
  }
  UpdateGermonSlots(unit);
  lastMaxHp_ = unit.MaxHp();
  if (UIHpBar* bar = core->hudPlayerHpBar.Get()) bar->Set(std::max(unit.curHp, 0), lastMaxHp_);
}

void UISystem::UpdateMoments() {
  const int gold = _factorySystem != nullptr && _factorySystem->playerWallet
                       ? _factorySystem->playerWallet->dict.At(WalletId::gold)
                       : 0;
  Level* dungeon = nullptr;
  if (_levelSystem != nullptr && _levelSystem->levels != nullptr)
    for (const int i : _levelSystem->levels->Iterate())
      if (Level* l = _levelSystem->levels->Get1(i).Value.Get();
          l != nullptr && l->isDungeon && !l->canBeDestroyed)
        dungeon = l;
  if (dungeon != trackedDungeon_.Get()) {
    trackedDungeon_ = dungeon;
    goldAtEntry_ = gold;
    clearedShown_ = false;
  }
  inDungeon_ = dungeon != nullptr;
  HudMoments* moments = core->hudMoments.Get();
  if (moments != nullptr) moments->SetDungeonLevel(dungeon != nullptr ? dungeon->level : 0);
  const bool hero = players->Count() > 0;
  if (dungeon != nullptr && dungeon->state == Level::FINISHED && hero && !clearedShown_ &&
      dungeon->SpawnersCleared()) {
    clearedShown_ = true;
    if (moments != nullptr)
      moments->ShowBanner(fmt::format("Dungeon cleared!\n+{} gold\nNext: Level {}",
                                      gold - goldAtEntry_, _factorySystem->portalLevel),
                          3.5f);
  }
  // A fallen hero's bar says so, rather than the last blow's hit points before it.
  if (!hero)
    if (UIHpBar* bar = core->hudPlayerHpBar.Get(); bar != nullptr && lastMaxHp_ > 0)
      bar->Set(0, lastMaxHp_);
  // The buff's time left, in minutes and seconds, on its button.
  const float buff = hero ? players->Get2(0).value.buffTimer : 0;
  const int seconds = buff > 0 ? static_cast<int>(std::ceil(buff)) : 0;
  if (seconds != buffSecondsShown_ && core->buffButton) {
    buffSecondsShown_ = seconds;
    if (auto* label = core->buffButton->gameObject().GetBehaviourInChildren<engine::ui::Text>())
      label->text = seconds > 0 ? fmt::format("{}:{:02}", seconds / 60, seconds % 60) : "Buff";
  }
}

void UISystem::UpdateHints(bool covered, bool inDungeon) {
  FirstGameHints* hints = core->hints.Get();
  if (hints == nullptr) return;
  FirstGameHints::Situation now;
  now.covered = covered;
  // The first frame comes before the hero's spawner has run: a new player reads the first hint
  // from it. Later, a hero missing is one who lies dead, and no hint speaks to him.
  heroSeen_ = heroSeen_ || players->Count() > 0;
  now.hero = players->Count() > 0 || !heroSeen_;
  now.inDungeon = inDungeon;
  if (_playerSystem != nullptr) {
    const engine::Vec2 d = _playerSystem->moveDir;
    now.walked = now.hero && _playerSystem->steersHero && d.x * d.x + d.y * d.y > 0.01f;
  }
  if (_levelSystem != nullptr && _levelSystem->corpses != nullptr)
    for (const int i : _levelSystem->corpses->Iterate())
      if (const Corpse* c = _levelSystem->corpses->Get1(i).value.Get();
          c != nullptr && c->tameBtn && c->tameBtn->gameObject().activeInHierarchy())
        now.tameShown = true;
  if (core->genPortal && core->camera)
    if (const auto* camera = core->camera->gameObject().GetBehaviour<engine::Camera>()) {
      now.portalScreen = camera->WorldToScreen(core->genPortal->transform.position(), {540, 960});
      now.portalOnScreen = now.portalScreen.x >= 0 && now.portalScreen.x <= 540 &&
                           now.portalScreen.y >= 0 && now.portalScreen.y <= 960;
    }
  hints->Follow(now);
}

void UISystem::EnableMinimap() {
  if (core == nullptr) return;
  engine::FollowCamera* camera = core->camera.Get();
  if (camera) camera->orthographicSize = MinimapOrtoSize;
  // The map opens on what the camera showed, and its point takes the camera from there.
  if (!minimapEnabled && camera && core->minimapTarget) {
    const engine::Vec3 eye = camera->transform().position();
    core->minimapTarget->transform.setPosition({eye.x, eye.y, 0});
  }
  minimapEnabled = true;
  if (_playerSystem != nullptr) _playerSystem->steersHero = false;
  PanMinimap();
}

void UISystem::DisableMinimap() {
  if (core == nullptr) return;
  if (core->camera) core->camera->orthographicSize = DefaultOrtoSize;
  if (minimapEnabled) {
    if (core->minimapTarget)
      if (auto* body = core->minimapTarget->GetBehaviour<engine::Rigidbody2D>())
        body->setVelocity({});
    // Back on the hero; with none (between a death and the return) on what it followed before.
    if (core->camera && players != nullptr && players->Count() > 0)
      if (const Unit& hero = players->Get2(0).value; hero.go) core->camera->Follow = hero.go;
    if (core->camera && core->camera->Follow == core->minimapTarget)
      core->camera->Follow = followedBeforeMinimap_;
  }
  minimapEnabled = false;
  if (_playerSystem != nullptr) _playerSystem->steersHero = true;
}

void UISystem::PanMinimap() {
  engine::FollowCamera* camera = core->camera.Get();
  engine::GameObject* target = core->minimapTarget.Get();
  if (camera == nullptr || target == nullptr) return;
  // Every frame: a hero who comes back while the map is open takes the camera at his creation.
  if (camera->Follow != core->minimapTarget) {
    followedBeforeMinimap_ = camera->Follow;
    camera->Follow = target;
  }
  if (auto* body = target->GetBehaviour<engine::Rigidbody2D>(); body && _playerSystem != nullptr)
    body->setVelocity(_playerSystem->moveDir * MinimapSpeed);
}

}  // namespace game
