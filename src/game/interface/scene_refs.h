#pragma once
// The scene's references that the systems read: templates, windows, buttons, sprites and places,
// set by the scene builder and read only by the code. A behaviour beside the frame on the same
// scene object, so that it lives as long as the scene and a copy of the object copies it whole;
// the pipeline registers it for injection, and systems hold it in their field `core`.
//
// It lives with the interface, the lowest folder in which every kind it names is complete: the
// level and corpse templates are held as scene objects, whose behaviour the system that copies
// them picks.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/interface/donate_shop_ui.h"
#include "game/interface/first_game_hints.h"
#include "game/interface/germon_window.h"
#include "game/interface/germons_ui.h"
#include "game/interface/hud_moments.h"
#include "game/interface/lose_window.h"
#include "game/interface/minimap_marks.h"
#include "game/interface/player_window.h"
#include "game/interface/popup.h"
#include "game/interface/settings_window.h"
#include "game/interface/shop_dots.h"
#include "game/interface/ui_hp_bar.h"
#include "game/interface/unit_ui.h"
#include "game/interface/wallet_ui.h"

namespace game {

class SceneRefs final : public engine::BehaviourOf<SceneRefs> {
 public:
  /// Follows the hero; switched off when he dies; its lens size changes for the minimap.
  engine::Ref<engine::FollowCamera> camera;
  engine::Ref<engine::GameObject> genPortal;
  /// The portal's home position, read once after the init phases.
  engine::Vec3 startGenPortalPos;
  /// The teleport home that a cleared dungeon shows beside the hero; kept far away otherwise.
  engine::Ref<engine::GameObject> teleportHome;
  /// Where the hero arrives at home.
  engine::Ref<engine::GameObject> baseEnterPoint;
  /// The death window with its revive and home buttons.
  engine::Ref<LoseWindow> loseWindow;
  /// Every dungeon is a copy of this level (the scene object of a `Level`).
  engine::Ref<engine::GameObject> levelTemplate;
  /// Floating texts are copied from this template.
  engine::Ref<Popup> popupTemplate;
  /// A slain monster's corpse is copied from this template (the scene object of a `Corpse`).
  engine::Ref<engine::GameObject> corpseTemplate;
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

  /// The icon of a currency id; the gem for any id that is not one of the other four.
  [[nodiscard]] const std::shared_ptr<const engine::Sprite>& WalletSprite(
      std::string_view id) const;
};

}  // namespace game
