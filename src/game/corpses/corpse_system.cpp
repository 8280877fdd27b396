#include "game/corpses/corpse_system.h"

#include <iterator>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "game/combat/unit_system.h"
#include "game/factory/factory_system.h"
#include "game/frame/ecs_startup.h"
#include "game/frame/scene_extensions.h"
#include "game/interface/popup_system.h"
#include "game/interface/scene_refs.h"
#include "game/interface/sound_manager.h"
#include "game/interface/wallet_ui.h"
#include "game/units/definitions.h"

namespace game {
namespace {

// Where a tamed monster joins the hero.
constexpr engine::Vec3 kTamedOffset{1, 1, 0};
// The first collect popup stands this many half units above the corpse, the next ones lower.
constexpr int kFirstPopupStep = 4;

void PlaySound(const std::string& name) {
  if (SoundManager* sound = SoundManager::ins.Get()) sound->PlayOneShot(name);
}

// A corpse's button may outlive the pipeline while the scene closes, so the system is looked up
// at every press: once the frame has ended, a press does nothing.
engine::ui::Button::Action Callback(engine::Ref<EcsStartup> core, ecs::Entity corpseEntity,
                                    void (CorpseSystem::*action)(ecs::Entity)) {
  return [core = std::move(core), corpseEntity, action] {
    if (!core || !core->systems) return;
    if (CorpseSystem* corpses = core->systems->Find<CorpseSystem>())
      (corpses->*action)(corpseEntity);
  };
}

}  // namespace

void CorpseSystem::Inject(ecs::Injector& in) {
  // Room for the longest picture name a kind will have, so the first long-named death of a
  // fight takes nothing from the heap.
  artName_.reserve(64);
  in(core);
  in(startup);
  in(world);
  in(factory);
  in(players);
  in(corpses);
  in(popup);
  in(_unitSystem);
}

void CorpseSystem::Run() {
  const float dt = engine::Time::deltaTime();
  for (const int i : corpses->Iterate()) {
    const ecs::Entity entity = corpses->GetEntity(i);
    Corpse* corpse = corpses->Get1(i).value.Get();
    if (corpse == nullptr) {
      // Its object went some other way (the scene closing): the entity has nothing left.
      entity.Destroy();
      continue;
    }
    corpse->destroyTimer -= dt;
    if (corpse->destroyTimer <= 0) DestroyCorpse(entity);
  }
}

void CorpseSystem::CreateCorpse(Unit& unit) {
  const Corpse* prototype =
      core && core->corpseTemplate ? core->corpseTemplate->GetBehaviour<Corpse>() : nullptr;
  engine::Scene* scene = core ? core->gameObject().scene() : nullptr;
  if (prototype == nullptr || scene == nullptr || world == nullptr) {
    engine::log::Error("EcsStartup has no corpseTemplate: the {} leaves no corpse",
                       unit.so ? unit.so->name : std::string("unit"));
    return;
  }
  Corpse& corpse = scene->Instantiate(*prototype);
  if (unit.go) corpse.transform().setPosition(unit.go->transform.position());
  corpse.unitId = unit.so->name;
  corpse.wallet = unit.so->wallet;
  corpse.unitLevel = unit.so->level;
  ShowKind(corpse);

  const ecs::Entity entity = world->NewEntity();
  world->Get<CorpseComponent>(entity).value = corpse;
  const engine::Ref<EcsStartup> frame(startup);
  if (corpse.tameBtn)
    SceneExtensions::UpdateListener(*corpse.tameBtn, Callback(frame, entity, &CorpseSystem::Tame));
  if (corpse.gemBtn)
    SceneExtensions::UpdateListener(*corpse.gemBtn,
                                    Callback(frame, entity, &CorpseSystem::Collect));
}

void CorpseSystem::Tame(ecs::Entity corpseEntity) {
  Corpse* corpse = CorpseOf(corpseEntity);
  if (corpse == nullptr || players->Count() == 0) return;
  Unit& hero = players->Get2(0).value;
  // Companions do not count towards the limit.
  if (std::ssize(_unitSystem->GetCommonMinions(hero)) >= hero.MaxMons) {
    if (WalletUI* counters = core->WalletUi.Get()) counters->PlayAnimation("pet");
    return;
  }

  const ecs::Entity mon = factory->CreateMon(corpse->unitId, corpse->unitLevel);
  Unit& minion = mon.Get<UnitComponent>().value;
  minion.Leader(&hero);
  if (minion.go && hero.go)
    minion.go->transform.setPosition(hero.go->transform.position() + kTamedOffset);
  DestroyCorpse(corpseEntity);
  players->GetEntity(0).Get<UpdateUIComponent>();
  PlaySound("collect_loot");
  ++corpsesTamed;
}

void CorpseSystem::Collect(ecs::Entity corpseEntity) {
  Corpse* corpse = CorpseOf(corpseEntity);
  if (corpse == nullptr || players->Count() == 0) return;
  players->GetEntity(0).Get<UpdateUIComponent>();
  Unit& hero = players->Get2(0).value;

  const engine::Vec3 at = corpse->transform().position();
  int k = kFirstPopupStep;
  Wallet gained(0);
  if (corpse->wallet) {
    for (const auto& [id, amount] : corpse->wallet->dict) {
      // Gold was paid at the kill.
      if (amount <= 0 || id == WalletId::gold) continue;
      if (popup != nullptr) {
        // Appended rather than prepended: GCC 12 at -O3 takes "+" + string for an overlapping copy.
        std::string text = "+";
        text += std::to_string(amount);
        popup->CreatePopup({at.x, at.y + static_cast<float>(k) * 0.5f}, text,
                           engine::Color::White(), core->WalletSprite(id), kPopupSeconds);
      }
      gained.dict.At(id) = amount;
      --k;
    }
  }
  hero.wallet().add(gained);
  DestroyCorpse(corpseEntity);
}

void CorpseSystem::DestroyCorpse(ecs::Entity corpseEntity) {
  if (!corpseEntity.IsAlive()) return;
  if (Corpse* corpse = CorpseOf(corpseEntity)) corpse->gameObject().Destroy();
  corpseEntity.Destroy();
}

Corpse* CorpseSystem::CorpseOf(ecs::Entity corpseEntity) const {
  if (!corpseEntity.IsAlive() || !corpseEntity.Has<CorpseComponent>()) return nullptr;
  return corpseEntity.Get<CorpseComponent>().value.Get();
}

void CorpseSystem::ShowKind(Corpse& corpse) {
  // The kind's own remains and figure where our art has them; the template's otherwise.
  if (corpse.body)
    if (auto remains = core->sprites.Find(artName_.assign("corpse_").append(corpse.unitId)))
      corpse.body->sprite = std::move(remains);
  if (corpse.tameIcon) {
    if (auto figure = core->sprites.Find(artName_.assign(corpse.unitId).append("_idle_0")))
      corpse.tameIcon->sprite = std::move(figure);
    corpse.tameIcon->gameObject().SetActive(corpse.tameIcon->sprite != nullptr);
  }
}

}  // namespace game
