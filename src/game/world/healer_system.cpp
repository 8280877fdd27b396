/*
 * Restores hit points and runs a cooldown for each healer. A press starts a video, whose callback
 * OnVideo heals and sets the timer; Run then counts it down, keeps the button locked meanwhile and
 * opens it again. HealOnlyPlayer shares the Heal step but involves no healer and no cooldown.
 */
#include "game/world/healer_system.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/combat/unit_system.h"
#include "game/frame/scene_extensions.h"
#include "game/interface/popup_system.h"
#include "game/interface/sound_manager.h"
#include "game/services/analytics.h"
#include "game/services/reward_video_controller.h"

namespace game {

void HealerSystem::Inject(ecs::Injector& in) {
  in(players);
  in(healers);
  in(world);
  in(_unitSystem);
  in(_popupSystem);
}

void HealerSystem::Init() {
  for (const int i : healers->Iterate()) {
    Healer* healer = healers->Get1(i).Value.Get();
    if (healer == nullptr || !healer->Button) continue;
    engine::Ref<Healer> self(healer);
    // One video callback per healer, made once and passed at every press.
    auto onVideo = [this, self](bool status) { OnVideo(self, status); };
    SceneExtensions::UpdateListener(*healer->Button,
                                    [onVideo] { RewardVideoController::ShowVideo(onVideo); });
  }
}

void HealerSystem::OnVideo(engine::Ref<Healer> healer, bool status) {
  engine::log::Debug(std::string("ShowVideo: status: ") + (status ? "True" : "False"));
  if (!status) return;
  Analytics::AdReward("heal");
  engine::log::Debug("heal!");
  HealPlayer();
  // The result comes after the press, when the healer may be gone; the healing above still happens
  // and only the cooldown is skipped.
  if (healer) healer->timer = MAX_TIMER;
  if (SoundManager* sound = SoundManager::ins.Get()) sound->PlayOneShot("button_appears");
}

void HealerSystem::Run() {
  for (const int i : healers->Iterate()) {
    Healer* h = healers->Get1(i).Value.Get();
    if (h == nullptr) continue;
    // The branches use the value from before the countdown, so the run that crosses zero still
    // locks the button: 0.01 less 0.02 leaves -0.01 and the label "0". The next run resets the
    // timer to 0 and shows "HEAL".
    const float t = h->timer;
    h->disableCollide = t > 0;
    if (t > 0) {
      h->timer = t - engine::Time::deltaTime();
      if (h->label) h->label->text = std::to_string(static_cast<int>(std::lround(h->timer)));
      if (h->Button) h->Button->interactable = false;
    } else if (players->Count() > 0) {
      // Reached only while a hero exists; without one, the label and button keep their last state.
      h->timer = 0;
      if (h->label) h->label->text = "HEAL";
      if (h->Button) h->Button->interactable = true;
    }
  }
}

void HealerSystem::Heal(Unit& unit) {
  unit.curHp = unit.MaxHp();
  unit.hpTimer = 2;
  PopPlus(unit);
}

void HealerSystem::HealPlayer() {
  if (players->Count() == 0) return;
  Unit& hero = players->Get2(0).value;
  for (Unit* follower : _unitSystem->GetAllMinions(hero))
    Heal(*follower);
  Heal(hero);
}

void HealerSystem::HealOnlyPlayer() {
  if (players->Count() > 0) Heal(players->Get2(0).value);
}

void HealerSystem::PopPlus(const Unit& unit) {
  // Without a popup system or scene object only the effect is dropped; Heal has already set the
  // hit points.
  if (_popupSystem == nullptr || !unit.go) return;
  for (int i = 0; i < 5; ++i) {
    const engine::Vec3 p = unit.go->transform.position();
    const engine::Vec3 o = SceneExtensions::RandomVector3(0.5f, 0.5f, 0.5f);
    const float life = engine::Random::Range(0.1f, 3.0f);
    _popupSystem->CreatePopup({p.x + o.x, p.y + o.y}, "+", {0, 1, 0, 1}, nullptr, life);
  }
}

}  // namespace game
