#include "game/hud/ui_system.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/services/ad_overlay.h"
#include "engine/services/modal_pause.h"
#include "game/combat/destroy_request.h"
#include "game/combat/unit_system.h"
#include "game/control/player_system.h"
#include "game/corpses/corpse_component.h"
#include "game/factory/factory_system.h"
#include "game/frame/scene_extensions.h"
#include "game/hud/germon_window_sub_system.h"
#include "game/interface/donate_shop_ui.h"
#include "game/interface/germon_window.h"
#include "game/interface/hud_moments.h"
#include "game/interface/lose_window.h"
#include "game/interface/minimap_marks.h"
#include "game/interface/player_window.h"
#include "game/interface/scene_refs.h"
#include "game/interface/settings_window.h"
#include "game/interface/shop_dots.h"
#include "game/interface/sound_manager.h"
#include "game/interface/text_button_with_icon.h"
#include "game/interface/wallet_ui.h"
#include "game/services/ad_controller.h"
#include "game/services/analytics.h"
#include "game/services/cloud_config.h"
#include "game/services/reward_video_controller.h"
#include "game/units/saturate.h"
#include "game/world/level.h"
#include "game/world/level_system.h"
#include "game/world/teleport_system.h"

namespace game {

void UISystem::Inject(ecs::Injector& in) {
  in(update);
  in(players);
  in(germons);
  in(bots);
  in(core);
  in(_factorySystem);
  in(_levelSystem);
  in(_teleportSystem);
  in(_unitSystem);
  in(_playerSystem);
}

namespace {

// Wires the button when the scene has it.
void Wire(const engine::Ref<engine::ui::Button>& button, engine::ui::Button::Action action) {
  if (button) SceneExtensions::UpdateListener(*button, std::move(action));
}

}  // namespace

void UISystem::Init() {
  _playerWindowSubSystem = std::make_unique<PlayerWindowSubSystem>(*this);
  _germonWindowSubSystem = std::make_unique<GermonWindowSubSystem>(*this);
  if (core == nullptr) return;
  if (core->camera) DefaultOrtoSize = core->camera->orthographicSize;
  Wire(core->minimapButton, [this] {
    if (minimapEnabled)
      DisableMinimap();
    else
      EnableMinimap();
  });
  Wire(core->home, [this] { GoToHome(); });
  Wire(core->pauseButton, [this] { TogglePause(); });
  Wire(core->healHero, [this] {
    if (players->Count() > 0) players->Get2(0).value.SetMaxHp();
  });
  Wire(core->healMons, [this] {
    if (players->Count() == 0) return;
    for (const ecs::Entity e : GetUnitGermonsEntities(players->Get2(0).value))
      e.Get<UnitComponent>().value.SetMaxHp();
  });
  Wire(core->die, [this] {
    if (_unitSystem != nullptr) _unitSystem->DestroyPlayer();
  });
  Wire(core->buff, [this] { BuffPlayer(); });
  InitDonate();
  if (core->playerWindow) core->playerWindow->Init();
  if (core->germonWindow) core->germonWindow->Init();
  if (!core->loseWindow) return;
  LoseWindow& window = *core->loseWindow;
  if (window.revive) SceneExtensions::UpdateListener(*window.revive, [this] { ShowVideoRevive(); });
  if (window.home) SceneExtensions::UpdateListener(*window.home, [this] { Home(); });
}

void UISystem::InitDonate() {
  constexpr int kAmount = 10;
  for (const std::string_view id :
       {WalletId::gem, WalletId::gold, WalletId::green, WalletId::grey, WalletId::orange}) {
    TextButtonWithIcon* entry = nullptr;
    if (core->DonateShopUi && core->DonateShopUi->content) {
      engine::GameObject& content = *core->DonateShopUi->content;
      for (int i = 0; i < content.childCount() && entry == nullptr; ++i)
        if (content.child(i).name == id)
          entry = content.child(i).GetBehaviour<TextButtonWithIcon>();
    }
    engine::log::Debug(std::string("item ") + (entry != nullptr ? "True" : "False"));
    if (entry == nullptr) continue;
    if (entry->label) entry->label->text = std::to_string(kAmount);
    if (entry->image) entry->image->sprite = core->WalletSprite(id);
    if (entry->button)
      SceneExtensions::UpdateListener(*entry->button, [this, key = std::string(id)] {
        if (players->Count() == 0) return;
        if (std::int32_t* amount = players->Get2(0).value.wallet().dict.Find(key))
          *amount += kAmount;
      });
  }
}

void UISystem::Run() {
  if (core == nullptr) return;
  if (core->buyRandomMobPrice && _factorySystem != nullptr)
    core->buyRandomMobPrice->text = std::to_string(_factorySystem->BuyRandomMobPrice());
  // Locked while walked: the markers go after the loop, so both windows see the same index.
  for (const int i : update->Iterate()) {
    update->GetEntity(i).Del<UpdateUIComponent>();
    _playerWindowSubSystem->Update(i);
    _germonWindowSubSystem->Update(i);
  }
  for (const int i : players->Iterate())
    UpdateHUD(i);
  // The dots are asked every frame: a few dozen rows, and whatever changed the purse, the items or
  // the kills (a kill, a purchase, a save read, the debug shop) shows at once. None without a hero.
  if (ShopDots* dots = core->shopDots.Get()) {
    const Unit* hero = players->Count() > 0 ? &players->Get2(0).value : nullptr;
    dots->Follow(hero != nullptr && PlayerWindowSubSystem::AnythingToBuy(*hero),
                 hero != nullptr && GermonWindowSubSystem::AnythingToLevel(*hero));
  }
  UpdateMoments();
  // Under a video, an ad or a window (the death window too) the map keys do nothing, as the
  // covered Map button does nothing.
  const bool covered = engine::services::ModalPause::active() > 0 ||
                       (core->loseWindow && core->loseWindow->gameObject().activeSelf());
  if (engine::Input::GetKeyUp(engine::Key::kEscape) || engine::Input::GetKeyUp(engine::Key::kP))
    TogglePause();
  UpdateHints(covered || minimapEnabled, inDungeon_);
  if (!covered && engine::Input::GetKeyUp(engine::Key::kN)) DisableMinimap();
  if (!covered && engine::Input::GetKeyUp(engine::Key::kM)) EnableMinimap();
  if (minimapEnabled) PanMinimap();
  if (MinimapMarks* marks = core->minimapMarks.Get()) {
    engine::GameObject* hero = players->Count() > 0 ? players->Get2(0).value.go.Get() : nullptr;
    marks->Follow(minimapEnabled, core->camera ? &core->camera->gameObject() : nullptr, hero);
  }
}

void UISystem::TogglePause() {
  SettingsWindow* settings = core->settingsWindow.Get();
  if (settings == nullptr) return;
  if (settings->gameObject().activeSelf()) {
    settings->Hide();
    return;
  }
  // Over a video or the privacy sheet the keys wait: those answer first.
  if (engine::services::AdOverlay::Showing() != nullptr) return;
  settings->Show();
}

void UISystem::BuffPlayer() {
  if (players == nullptr || players->Count() == 0) return;
  players->Get2(0).value.EnableBuff();
  if (SoundManager* sound = SoundManager::ins.Get()) sound->PlayOneShot("fart");
}

void UISystem::ShowVideoRevive() {
  engine::log::Debug("ShowVideoRevive()");
  _levelSystem->loseWindowVideos.push_back(RewardVideoController::ShowVideo([this](bool status) {
    engine::log::Debug(std::string("ShowVideo: status: ") + (status ? "True" : "False"));
    if (!status) return;
    Analytics::AdReward("revive");  // a video watched, not merely asked for
    // Only a fallen hero gets up: a late answer finds nobody to revive.
    if (players->Count() == 0) Revive();
  }));
}

void UISystem::Revive() {
  engine::log::Debug("Revive()");
  ++revives;
  PlayerSo& hero = _factorySystem->GetPlayerSo();
  _levelSystem->HideLoseWindow();
  if (core->playerSpawner) {
    core->playerSpawner->transform.setPosition(hero.lastPosition);
    core->playerSpawner->SetActive(true);
  }
  _levelSystem->SetDungeonWaitPlayerSpawn();
  hero.reviveDefenseTimer = 5.0f;
  if (hero.germons)
    for (auto& [id, germon] : *hero.germons)
      if (germon) germon->reviveTimer = 0;
}

void UISystem::Home() {
  engine::log::Debug("home");
  _levelSystem->HideLoseWindow();
  // Ending the dungeons puts the spawn point back at home.
  if (core->playerSpawner) core->playerSpawner->SetActive(true);
  _levelSystem->DestroyDungeon();
  _factorySystem->portalLevel = std::max(SaturatedAdd(_factorySystem->portalLevel, -5), 1);
  if (HudMoments* moments = core->hudMoments.Get())
    moments->ShowBanner(fmt::format("Back home \u2014 Level {}", _factorySystem->portalLevel),
                        2.5f);
}

void UISystem::GoToHome() {
  if (players->Count() == 0) {
    // A fallen hero goes nowhere and nothing counts towards an ad; once the death window asks
    // what comes next, this button is its Home.
    if (core->loseWindow && core->loseWindow->gameObject().activeSelf()) Home();
    return;
  }
  if (_teleportSystem != nullptr) _teleportSystem->TeleportToHome();
  ++GoToHomeCount;
  engine::log::Debug("GoToHomeCount: " + std::to_string(GoToHomeCount));
  CloudConfig* config = CloudConfig::Instance();
  const int every = config != nullptr ? config->HomeCountToOpenInterstitial()
                                      : CloudConfig::kDefaultInterstitialCount;
  if (every == 0 || GoToHomeCount % every != 0) return;
  // Reported once it is on screen: a return home with no ad ready shows nothing to count.
  if (AdController* ads = AdController::Instance())
    ads->ShowInterstitial([] { Analytics::AdInter("gotohome"); });
}

std::string UISystem::ScoreShow(int Score) {
  static const std::vector<std::string> suffix = [] {
    std::vector<std::string> s{"", "k", "M", "B", "T"};
    for (char first : {'a', 'b'})
      for (char c = 'a'; c <= 'z'; ++c)
        s.push_back(std::string{first, c});
    return s;
  }();
  float v = static_cast<float>(Score);
  size_t i = 0;
  if (Score >= 900) {
    do {
      ++i;
      v = std::floor(v / 100) / 10;
    } while (v >= 900 && i < suffix.size() - 1);
  }
  const std::string text =
      v != std::trunc(v) ? fmt::format("{:.1f}", v) : std::to_string(static_cast<long long>(v));
  return text + suffix[i];
}

std::string UISystem::EnemiesText() const {
  const int n = NotPlayerBotsCount();
  return n >= 1 ? std::to_string(n) : "";
}

int UISystem::NotPlayerBotsCount() const {
  if (players == nullptr || players->Count() == 0 || bots == nullptr) return 0;
  const Unit* hero = &players->Get2(0).value;
  int n = 0;
  for (const int i : bots->Iterate()) {
    const ecs::Entity e = bots->GetEntity(i);
    if (!e.Has<UnitComponent>()) continue;
    if (e.Get<UnitComponent>().value.Leader() != hero) ++n;
  }
  return n;
}

std::vector<ecs::Entity> UISystem::GetUnitGermonsEntities(const Unit& unit) const {
  std::vector<ecs::Entity> out;
  if (germons == nullptr) return out;
  for (const int i : germons->Iterate())
    if (germons->Get2(i).value.Leader() == &unit) out.push_back(germons->GetEntity(i));
  return out;
}

void UISystem::RespawnGermons(ecs::Entity unitEntity) {
  if (!unitEntity.IsAlive() || !unitEntity.Has<UnitComponent>()) return;
  for (const ecs::Entity e : GetUnitGermonsEntities(unitEntity.Get<UnitComponent>().value)) {
    e.Get<DestroyRequest>();
    if (auto& germon = e.Get<GermonComponent>().value) germon->reviveTimer = 0;
  }
}

void UISystem::OnMapEvent(const std::string& name) {
  engine::log::Info("map event: " + name);
  OpenWindow(name);
}

void UISystem::OpenWindow(const std::string& event) {
  if (core == nullptr) return;
  // Gold and hit points also change where nothing marks the hero (a bought minion, a heal), so
  // an opening window is rebuilt from what is true now.
  if (players != nullptr && players->Count() > 0) players->GetEntity(0).Get<UpdateUIComponent>();
  Window* hero = core->playerWindow.Get();
  Window* companions = core->germonWindow.Get();
  Window* wanted = event == "open_hero_window"        ? hero
                   : event == "open_companion_window" ? companions
                                                      : nullptr;
  if (wanted == nullptr) return;
  // One window at a time: the other one (opened by E at the armory, say) closes first, so that
  // closing this one lets the game run again.
  for (Window* other : {hero, companions})
    if (other != nullptr && other != wanted && other->gameObject().activeSelf()) other->Hide();
  wanted->Show();
}

}  // namespace game
