#pragma once
// The game frame: owns the world and the ordered system pipeline, builds them when the scene
// starts, runs them every frame before any other behaviour, and ends them with its scene object.
// It also carries the scene references that systems reach through it.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "ecs/systems.h"
#include "ecs/world.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace game {

class Corpse;
class DonateShopUI;
class FactorySystem;
class GermonWindow;
class GermonsUI;
class PlayerWindow;
class SettingsWindow;
class ShopDots;
class HudMoments;
class FirstGameHints;
class MinimapMarks;
class UIHpBar;
class Level;
class LoseWindow;
class UISystem;
class Popup;
class UnitUI;
class WalletUI;

/// What the frame calls when the game loses focus. The save system is one; the frame knows only
/// this, so it depends on none of the systems' folders.
class Saver {
 public:
  virtual void Save() = 0;

 protected:
  ~Saver() = default;
};

class EcsStartup : public engine::BehaviourOf<EcsStartup> {
 public:
  /// Adds the systems, in pipeline order, through AddInject.
  using SystemSet = std::function<void(EcsStartup&)>;

  explicit EcsStartup(SystemSet addSystems);
  // A copy takes the scene references; a world and pipeline belong to one running frame only.
  EcsStartup(const EcsStartup& other);

  std::unique_ptr<ecs::World> world;
  std::unique_ptr<ecs::Systems> systems;
  /// The portal's home position, read once after the init phases.
  engine::Vec3 startGenPortalPos;
  /// The factory, set while the pipeline is built; the entry points call it.
  FactorySystem* _factorySystem = nullptr;
  /// The save system, set while the pipeline is built; losing focus saves through it.
  Saver* _saveSystem = nullptr;
  /// The interface's system, set while the pipeline is built; the rewarded buff ends there.
  UISystem* _uiSystem = nullptr;

  // Scene references, set by the scene and only read here.
  /// Follows the hero; switched off when he dies; its lens size changes for the minimap.
  engine::Ref<engine::FollowCamera> camera;
  engine::Ref<engine::GameObject> genPortal;
  /// The teleport home that a cleared dungeon shows beside the hero; kept far away otherwise.
  engine::Ref<engine::GameObject> teleportHome;
  /// Where the hero arrives at home.
  engine::Ref<engine::GameObject> baseEnterPoint;
  /// The death window with its revive and home buttons.
  engine::Ref<LoseWindow> loseWindow;
  /// Every dungeon is a copy of this level.
  engine::Ref<Level> levelTemplate;
  /// Floating texts are copied from this template.
  engine::Ref<Popup> popupTemplate;
  /// A slain monster's corpse is copied from this template.
  engine::Ref<Corpse> corpseTemplate;
  /// A bow's shot is copied from this template.
  engine::Ref<engine::GameObject> bulletTemplate;
  /// The HUD's counters ("gold", "pet", "enemy").
  engine::Ref<WalletUI> WalletUi;
  /// The HUD's way home.
  engine::Ref<engine::ui::Button> home;
  /// The HUD's switch between the near view and the minimap.
  engine::Ref<engine::ui::Button> minimapButton;
  /// The HUD's pause: it opens the settings window, which stops the game while it shows.
  engine::Ref<engine::ui::Button> pauseButton;
  engine::Ref<SettingsWindow> settingsWindow;
  /// The banner, the dungeon's level and the damage numbers on the HUD.
  engine::Ref<HudMoments> hudMoments;
  /// The first game's hints.
  engine::Ref<FirstGameHints> hints;
  /// The dots on the HUD's Hero and Pets buttons.
  engine::Ref<ShopDots> shopDots;
  /// The places and the hero marked on the minimap.
  engine::Ref<MinimapMarks> minimapMarks;
  /// Free heals, dismissal of the hero's followers and a buff without a video; shown only with
  /// the debug interface.
  engine::Ref<engine::ui::Button> healHero, healMons, die, buff;
  /// The currency shop; shown only with the debug interface.
  engine::Ref<DonateShopUI> DonateShopUi;
  /// The HUD's companion slots and the hero's hit-point bar.
  engine::Ref<GermonsUI> GermonsUi;
  engine::Ref<UIHpBar> hudPlayerHpBar;
  /// The point that the minimap view follows; the stick moves its body.
  engine::Ref<engine::GameObject> minimapTarget;
  /// The price of a random minion, next to its button.
  engine::Ref<engine::ui::Text> buyRandomMobPrice;
  /// The hero's shop and the companion window.
  engine::Ref<PlayerWindow> playerWindow;
  engine::Ref<GermonWindow> germonWindow;
  /// The rewarded-buff button; its tint shows how the last BuffPlayer ended (white: buffed).
  engine::Ref<engine::ui::Button> buffButton;
  /// The stick's knob and base, on the screen overlay.
  engine::Ref<engine::GameObject> knob;
  engine::Ref<engine::GameObject> shadow;
  /// The hero's spawn point: the spawner whose unit id is "player".
  engine::Ref<engine::GameObject> playerSpawner;
  /// The overhead display (hit-point bar, label) put on every unit.
  engine::Ref<UnitUI> unitUiTemplate;
  /// The hero's own display: drawn over the monsters' figures and bars, framed and filled apart.
  engine::Ref<UnitUI> heroUiTemplate;
  /// Unit figures by the template name that unit definitions give ("template"); the loader points
  /// each definition's sceneTemplate at its entry.
  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> unitTemplates;
  /// The content folder whose "defs" the factory loads; empty in pipelines built without content.
  std::filesystem::path contentFolder;
  /// The sprites that definitions name as icons (a copy shares the sheets).
  engine::SpriteLibrary sprites;
  std::shared_ptr<const engine::Sprite> gem, gold, green, grey, orange;

  /// Adds the system at the end of the pipeline and registers it for injection under its type.
  template <class S>
  S& AddInject(std::unique_ptr<S> system) {
    S& ref = *system;
    systems->Add(std::move(system));
    systems->Register<S>(ref);
    return ref;
  }

  /// Sells the hero a random minion; the buy-minion button calls it. Defined with the pipeline
  /// in game_systems.cpp. Does nothing before the pipeline is built.
  void BuyRandomMinion();
  /// Shows a rewarded video and buffs the hero once it has paid; the buff button calls it.
  /// Defined with the pipeline in game_systems.cpp.
  void BuffPlayer();

  /// The icon of a currency id; the gem for any id that is not one of the other four.
  [[nodiscard]] const std::shared_ptr<const engine::Sprite>& WalletSprite(
      std::string_view id) const;

  /// The pipeline runs before every other behaviour of the frame.
  [[nodiscard]] int UpdateOrder() const override { return -1000; }

 protected:
  void Start() override;
  void Update() override;
  /// Losing focus saves (closing the window loses focus first); regaining it does nothing.
  void OnApplicationFocus(bool hasFocus) override;
  void OnDestroy() override;

 private:
  SystemSet addSystems_;
};

/// The game's systems in pipeline order. Defined in game_systems.cpp, which is built with the scene
/// builder: the frame itself depends on none of the systems' folders.
void AddGameSystems(EcsStartup& startup);

}  // namespace game
