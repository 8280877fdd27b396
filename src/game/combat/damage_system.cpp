#include "game/combat/damage_system.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "game/combat/corpse_maker.h"
#include "game/combat/unit_system.h"
#include "game/figure/blink_fx.h"
#include "game/figure/improved_animator.h"
#include "game/frame/scene_extensions.h"
#include "game/interface/game_settings.h"
#include "game/interface/hud_moments.h"
#include "game/interface/popup_system.h"
#include "game/interface/scene_refs.h"
#include "game/interface/sound_manager.h"
#include "game/interface/wallet_ui.h"
#include "game/units/definitions.h"

namespace game {
namespace {

// The entity that a unit's figure names.
ecs::Entity EntityOf(const Unit& u) {
  return u.go ? SceneExtensions::GetEntity(*u.go).Value : u.entity;
}

void PlaySound(const std::string& name) {
  if (SoundManager* sound = SoundManager::ins.Get()) sound->PlayOneShot(name);
}

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = std::int64_t{a} + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void DamageSystem::Inject(ecs::Injector& in) {
  in(core);
  in(corpseSystem);
  in(popup);
  in(damages);
  in(destroyUnit);
  in(_unitSystem);
}

void DamageSystem::Run() {
  damageNumbers_ = GameSettings::DamageNumbers();
  UpdateDamage();
  UpdateDestroy();
}

void DamageSystem::UpdateDamage() {
  for (const int i : damages->Iterate()) {
    const ecs::Entity request = damages->GetEntity(i);
    const DamageRequest r = damages->Get1(i);
    Apply(r);
    request.Destroy();
  }
}

void DamageSystem::Apply(const DamageRequest& r) {
  const bool hero = r.defender.Has<PlayerComponent>();
  if (r.attacker.IsNull() || r.defender.IsNull()) return;
  // Made late in the last frame against a unit that has gone since.
  if (!r.defender.Has<UnitComponent>()) return;
  Unit& defender = r.defender.Get<UnitComponent>().value;
  // Untouchable for a while after a revive; and a unit dies once, however many blows land.
  if (defender.IsReviveDefense() || defender.IsDead()) return;

  const int hpBefore = defender.curHp;
  defender.TakeDamage(r.damage);
  defender.ShowHpBar();
  if (HudMoments* moments = core != nullptr ? core->hudMoments.Get() : nullptr;
      moments != nullptr && defender.go && damageNumbers_)
    moments->ShowNumber(defender.go->transform.position(), hpBefore - defender.curHp,
                        defender.team != PlayerSo::PlayerTeam);
  PlaySound("monster-1");
  if (engine::GameObject* go = defender.go.Get()) {
    // A new hit restarts the flash rather than stacking a second one.
    if (BlinkFX* running = go->GetBehaviour<BlinkFX>()) go->DestroyBehaviour(*running);
    go->AddBehaviour<BlinkFX>().Blink({1, 1, 1, 1}, 0.1f, 1);
  }

  // A minion's kills are its leader's, so whatever the hero's followers slay counts as his.
  ecs::Entity credited = r.attacker;
  if (r.attacker.Has<UnitComponent>()) {
    const Unit& attacker = r.attacker.Get<UnitComponent>().value;
    if (attacker.IsMinion()) credited = EntityOf(*attacker.leader);
  }
  if (defender.IsDead()) Die(defender, r, credited, hero);
}

namespace {
constexpr float kDeathLinger = 0.4f;  // seconds the fallen hero's place stays in view
}  // namespace

void DamageSystem::Die(Unit& defender, const DamageRequest& r, ecs::Entity credited, bool hero) {
  const bool byHeroSide = credited.Has<PlayerComponent>();
  if (defender.team != PlayerSo::PlayerTeam && defender.canCorpse() && corpseSystem != nullptr)
    corpseSystem->CreateCorpse(defender);

  if (hero) {
    ++heroDeaths;
    for (const Unit* follower : _unitSystem->GetAllMinions(defender))
      if (const ecs::Entity e = EntityOf(*follower); e.IsAlive()) e.Get<DestroyRequest>();
    // The view stays where the hero fell while his death plays there, and a moment after, before
    // it goes to his new figure at the spawn point.
    if (engine::FollowCamera* camera = core ? core->camera.Get() : nullptr) {
      camera->enabled = false;
      const ImprovedAnimator* animator = defender.animator.Get();
      camera->hold = (animator ? animator->GetClipLength("_die") : 0.5f) + kDeathLinger;
    }
  } else {
    ChangeLeaderIfDeath(defender);
  }

  Unit* creditedUnit = byHeroSide ? &credited.Get<UnitComponent>().value : nullptr;
  if (creditedUnit != nullptr) {
    ++kills;
    // Kills level up the companion of the slain kind, whether it is along or not.
    if (GermonMap* records = creditedUnit->so->germons.get())
      if (auto* record = records->Find(defender.so->name)) (*record)->AddKill();
  }

  r.defender.Get<DestroyRequest>();

  if (creditedUnit != nullptr && r.attacker.IsAlive()) {
    credited.Get<UpdateUIComponent>();
    const int gold = defender.GoldLoot();
    std::int32_t& purse = creditedUnit->wallet().dict.At(WalletId::gold);
    purse = SaturatingAdd(purse, gold);
    if (popup != nullptr && core != nullptr) {
      const engine::Vec3 at = defender.go ? defender.go->transform.position() : engine::Vec3{};
      // Appended rather than "+" + n: GCC 12 at -O3 takes the prepend for an overlapping copy.
      std::string text = "+";
      text += std::to_string(gold);
      popup->CreatePopup({at.x, at.y + 1}, text, {1, 1, 1, 1}, core->WalletSprite(WalletId::gold),
                         3);
    }
  }

  // Every death, on either side, draws the eye to the counter.
  if (WalletUI* counters = core ? core->WalletUi.Get() : nullptr) counters->PlayAnimation("enemy");
}

void DamageSystem::UpdateDestroy() {
  for (const int i : destroyUnit->Iterate())
    _unitSystem->DestroyUnit(destroyUnit->GetEntity(i));
}

void DamageSystem::ChangeLeaderIfDeath(Unit& defUnit) {
  UnitList pack = _unitSystem->GetAllMinions(defUnit);
  // A minion slain earlier in this frame still counts as one until it is destroyed; it must not
  // lead, or the rest of the pack would follow a dead leader for good.
  const auto living = std::find_if(pack.begin(), pack.end(), [](Unit* u) { return !u->IsDead(); });
  if (living == pack.end()) return;
  // The promoted minion keeps its team, its spawner and its corpse mark, and becomes heavy.
  Unit& next = **living;
  next.Leader(nullptr);
  for (Unit* other : pack)
    if (other != &next && !other->IsDead()) other->Leader(&next);
}

}  // namespace game
