#include "game/scene/game_scene.h"

#include "engine/core/content_error.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/services/services.h"
#include "engine/ui/builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/combat/unit_system.h"
#include "game/control/joystick.h"
#include "game/corpses/corpse.h"
#include "game/corpses/corpse_template.h"
#include "game/factory/unit_templates.h"
#include "game/frame/ecs_startup.h"
#include "game/hud/hud_builder.h"
#include "game/hud/player_window_builder.h"
#include "game/interface/donate_shop_ui.h"
#include "game/interface/fps_display.h"
#include "game/interface/germon_window_builder.h"
#include "game/interface/lose_window.h"
#include "game/interface/minimap_marks.h"
#include "game/interface/popup.h"
#include "game/interface/scene_refs.h"
#include "game/interface/settings_window.h"
#include "game/interface/show_debug.h"
#include "game/interface/sound_manager.h"
#include "game/interface/ui_scaler.h"
#include "game/interface/ui_templates.h"
#include "game/interface/unit_ui.h"
#include "game/scene/run_state.h"
#include "game/services/ad_controller.h"
#include "game/services/ad_keys.h"
#include "game/services/cloud_config.h"
#include "game/services/privacy_window.h"
#include "game/services/review_controller.h"
#include "game/world/level_builder.h"

namespace game {
namespace {

// A bow's shot: a small glowing dart drawn above the figures. It needs no collider: hits are
// decided by distance.
std::unique_ptr<engine::GameObject> MakeBulletTemplate(const engine::SpriteLibrary& sprites) {
  auto bullet = std::make_unique<engine::GameObject>("bullet");
  auto& r = bullet->AddBehaviour<engine::SpriteRenderer>();
  r.sprite = sprites.Find("bullet");
  r.sortingOrder = 10;
  return bullet;
}

// The rewarded buff: a flame and a caption in the top right corner, clear of the stick's area.
engine::ui::Button& MakeBuffButton(engine::GameObject& hud, const engine::SpriteLibrary& sprites) {
  engine::ui::Button& button = engine::ui::AddTextButton(hud, "BuffButton", "Buff", {0, 0},
                                                         {150, 64}, sprites.Find("ui_button"), 24);
  button.gameObject().GetBehaviour<engine::ui::RectTransform>()->Set({1, 1}, {1, 1}, {1, 1},
                                                                     {-16, -16}, {150, 64});
  if (auto* label = button.gameObject().GetBehaviourInChildren<engine::ui::Text>())
    label->gameObject().GetBehaviour<engine::ui::RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f},
                                                                       {22, 0}, {-44, 0});
  engine::GameObject& icon = button.gameObject().AddChild("Icon");
  engine::ui::PlaceAt(icon, {14, 12}, {40, 40});
  auto& image = icon.AddBehaviour<engine::ui::Image>();
  image.sprite = sprites.Find("icon_orange");
  image.raycastTarget = false;
  return button;
}

// The way home, in the top left corner.
engine::ui::Button& MakeHomeButton(engine::GameObject& hud, const engine::SpriteLibrary& sprites) {
  engine::ui::Button& button = engine::ui::AddTextButton(hud, "HomeButton", "Home", {0, 0},
                                                         {150, 64}, sprites.Find("ui_button"), 24);
  button.gameObject().GetBehaviour<engine::ui::RectTransform>()->Set({0, 1}, {0, 1}, {0, 1},
                                                                     {16, -16}, {150, 64});
  return button;
}

// What the platform's services draw over the game takes our art.
void StyleServices(const engine::SpriteLibrary& sprites) {
  auto* services = engine::services::Services::Active();
  if (services == nullptr) return;
  services->style->panel = sprites.Find("ui_panel");
  services->style->button = sprites.Find("ui_button");
  services->style->showcase.clear();
  for (const char* figure : {"slime_walk_0", "player_walk_1", "hamster_walk_2"})
    if (auto sprite = sprites.Find(figure)) services->style->showcase.push_back(sprite);
}

}  // namespace

EcsStartup& BuildGameScene(engine::Scene& scene, const SceneContext& context) {
  // First: the run's process-wide state starts empty, before the objects below set it.
  scene.CreateObject("RunState").AddBehaviour<RunState>();
  scene.CreateObject("EventSystem").AddBehaviour<engine::ui::EventSystem>();
  scene.CreateObject("SoundManager")
      .AddBehaviour<SoundManager>(context.audio, context.content / "sounds");
  engine::GameObject& root = scene.CreateObject("EcsStartup");
  auto& startup = root.AddBehaviour<EcsStartup>(
      [targets = context.targets](EcsStartup& s) {
        AddGameSystems(s);
        if (auto* units = s.systems->Find<UnitSystem>()) units->targetSearch = targets;
      },
      GameStarted);
  auto& refs = root.AddBehaviour<SceneRefs>();
  // The main camera looks down from z = -10 and follows whatever the game gives it.
  engine::GameObject& cam = scene.CreateObject("Main Camera");
  cam.transform.localPosition = {0, 0, -10};
  cam.AddBehaviour<engine::Camera>();
  refs.camera = cam.AddBehaviour<engine::FollowCamera>();

  refs.popupTemplate = scene.KeepTemplate(MakePopupTemplate()).GetBehaviour<Popup>();
  refs.bulletTemplate = scene.KeepTemplate(MakeBulletTemplate(context.sprites));
  refs.corpseTemplate = scene.KeepTemplate(MakeCorpseTemplate(context.sprites));
  refs.unitUiTemplate =
      scene.KeepTemplate(MakeUnitUiTemplate(context.sprites)).GetBehaviour<UnitUI>();
  refs.heroUiTemplate =
      scene.KeepTemplate(MakeUnitUiTemplate(context.sprites, true)).GetBehaviour<UnitUI>();
  // What the factory loads at init: the definitions, their icons and the unit figures.
  refs.contentFolder = context.content;
  refs.sprites = context.sprites;
  refs.gem = context.sprites.Find("icon_gem");
  refs.gold = context.sprites.Find("icon_gold");
  refs.green = context.sprites.Find("icon_green");
  refs.grey = context.sprites.Find("icon_grey");
  refs.orange = context.sprites.Find("icon_orange");
  refs.unitTemplates = KeepUnitTemplates(scene, context.content, context.sprites);

  // The home location, where the game starts; its "player" spawner brings the hero.
  if (context.homeLevel != nullptr || !context.homeMap.empty()) {
    const BuiltLevel home = context.homeLevel != nullptr
                                ? BuildLevel(scene, *context.homeLevel, context.sprites)
                                : BuildLevelFromMap(scene, context.content / context.homeMap,
                                                    context.sprites, context.content);
    refs.playerSpawner = home.heroSpawner;
    // Without it the game would start with no hero and the camera on empty water.
    if (refs.playerSpawner == nullptr)
      throw engine::ContentError(home.level.mapFile, "layers[spawners]",
                                 "no spawner of the hero: the home map needs a spawner whose "
                                 "unitId is \"player\"");
    refs.genPortal = home.objects.genPortal;
    refs.teleportHome = home.objects.teleportHome;
    refs.baseEnterPoint = home.objects.baseEnterPoint;
    std::vector<std::pair<std::string, engine::GameObject*>> places;
    for (const BuiltMapObjects::Place& p : home.objects.places)
      places.emplace_back(p.name, p.object);
    refs.minimapMarks = MakeMinimapMarks(scene, context.sprites, places);
    // Every dungeon is a copy of the template map.
    const std::filesystem::path dungeon = context.content / "maps" / "dungeon";
    if (engine::TiledMapExists(dungeon))
      refs.levelTemplate =
          scene.KeepTemplate(BuildLevelTemplate(dungeon, context.sprites, context.content));
  }
  refs.loseWindow = MakeLoseWindow(scene, context.sprites);
  refs.germonWindow = MakeGermonWindow(scene, context.sprites);
  refs.playerWindow = MakePlayerWindow(scene, context.sprites);
  // The point that the minimap's stick moves: a body without a collider, passing through walls.
  engine::GameObject& minimapTarget = scene.CreateObject("MinimapTarget");
  minimapTarget.AddBehaviour<engine::Rigidbody2D>().setBodyType(engine::BodyType::kKinematic);
  refs.minimapTarget = minimapTarget;

  // The interface canvas sizes itself when it wakes, so it wakes once it is complete.
  engine::GameObject& hud = scene.CreateObject("HUD");
  hud.SetActive(false);
  hud.AddBehaviour<engine::ui::Canvas>();
  hud.AddBehaviour<engine::ui::RectTransform>();
  hud.AddBehaviour<engine::ui::CanvasScaler>();
  hud.AddBehaviour<engine::ui::AspectRatioFitter>();
  hud.AddBehaviour<UIScaler>();  // the logical canvas is 540 x 960 whatever the window's shape
  hud.SetActive(true);
  // The floating stick lives on the interface canvas, under the finger.
  const JoystickObjects stick = MakeJoystickObjects(hud, context.sprites);
  refs.knob = stick.knob;
  refs.shadow = stick.shadow;
  refs.home = MakeHomeButton(hud, context.sprites);
  refs.GermonsUi = MakeGermonsUi(hud, context.sprites);
  refs.buffButton = MakeBuffButton(hud, context.sprites);
  BuildHud(hud, startup, refs, context.sprites);
  for (engine::GameObject* panel :
       {&refs.home->gameObject(), &refs.GermonsUi->gameObject(), &refs.buffButton->gameObject()})
    KeepClearOfWorldButtons(*panel);
  refs.buffButton->AddPersistentListener([self = engine::Ref<EcsStartup>(startup)] {
    if (self) self->BuffPlayer();
  });

  // Release switches: no test ads; the debug interface and the frame-time readout on request.
  engine::GameObject& fps = scene.CreateObject("FPSDisplay");
  auto& readout = fps.AddBehaviour<FPSDisplay>();
  engine::GameObject& debug = scene.CreateObject("ShowDebug");
  debug.SetActive(false);
  auto& switches = debug.AddBehaviour<ShowDebug>();
  switches.FpsDisplay = readout;
  switches.enableDebugUI = context.debugUi;
  switches.showFps = context.showFps;
  if (refs.DonateShopUi) switches.donate = refs.DonateShopUi->gameObject();
  debug.SetActive(true);

  // The services: the ad slots read the debug switches, so they come after them.
  const ServiceSettings serviceSettings = LoadServiceSettings(context.content);
  StyleServices(context.sprites);
  scene.CreateObject("AdController").AddBehaviour<AdController>();
  scene.CreateObject("CloudConfig").AddBehaviour<CloudConfig>();
  scene.CreateObject("ReviewController").AddBehaviour<ReviewController>();
  PrivacyController& privacy = MakePrivacyWindow(scene, context.sprites);
  privacy.PolicyUrl = serviceSettings.privacyPolicyUrl;
  privacy.PolicyFile = serviceSettings.privacyPolicyFile;
  refs.settingsWindow = MakeSettingsWindow(scene, context.sprites,
                                           [privacy = engine::Ref<PrivacyController>(privacy)] {
                                             if (privacy) privacy->OpenPrivacy();
                                           });
  return startup;
}

SceneRefs& RefsOf(const EcsStartup& startup) {
  return *startup.gameObject().GetBehaviour<SceneRefs>();
}

}  // namespace game
