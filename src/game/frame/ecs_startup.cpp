#include "game/frame/ecs_startup.h"

#include "engine/core/time.h"

namespace game {

EcsStartup::EcsStartup(SystemSet addSystems) : addSystems_(std::move(addSystems)) {}

EcsStartup::EcsStartup(const EcsStartup& other)
    : BehaviourOf(other),
      startGenPortalPos(other.startGenPortalPos),
      camera(other.camera),
      genPortal(other.genPortal),
      teleportHome(other.teleportHome),
      baseEnterPoint(other.baseEnterPoint),
      loseWindow(other.loseWindow),
      levelTemplate(other.levelTemplate),
      popupTemplate(other.popupTemplate),
      corpseTemplate(other.corpseTemplate),
      bulletTemplate(other.bulletTemplate),
      WalletUi(other.WalletUi),
      home(other.home),
      minimapButton(other.minimapButton),
      healHero(other.healHero),
      healMons(other.healMons),
      die(other.die),
      buff(other.buff),
      DonateShopUi(other.DonateShopUi),
      GermonsUi(other.GermonsUi),
      hudPlayerHpBar(other.hudPlayerHpBar),
      minimapTarget(other.minimapTarget),
      buyRandomMobPrice(other.buyRandomMobPrice),
      playerWindow(other.playerWindow),
      germonWindow(other.germonWindow),
      buffButton(other.buffButton),
      knob(other.knob),
      shadow(other.shadow),
      playerSpawner(other.playerSpawner),
      unitUiTemplate(other.unitUiTemplate),
      heroUiTemplate(other.heroUiTemplate),
      unitTemplates(other.unitTemplates),
      contentFolder(other.contentFolder),
      sprites(other.sprites),
      gem(other.gem),
      gold(other.gold),
      green(other.green),
      grey(other.grey),
      orange(other.orange),
      addSystems_(other.addSystems_) {}

void EcsStartup::Start() {
  engine::Time::setTargetFrameRate(60);
  world = std::make_unique<ecs::World>();
  systems = std::make_unique<ecs::Systems>(*world);
  if (addSystems_) addSystems_(*this);
  systems->Register<EcsStartup>(*this);
  systems->Register<ecs::World>(*world);
  systems->Init();
  if (genPortal) startGenPortalPos = genPortal->transform.position();
}

void EcsStartup::Update() {
  if (systems) systems->Run();
}

void EcsStartup::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus && _saveSystem != nullptr) _saveSystem->Save();
}

void EcsStartup::OnDestroy() {
  // Nothing is saved here: focus loss has already done that.
  if (!systems) return;
  _saveSystem = nullptr;
  systems->Destroy();
  _factorySystem = nullptr;
  _uiSystem = nullptr;
  systems.reset();
  world.reset();
}

const std::shared_ptr<const engine::Sprite>& EcsStartup::WalletSprite(std::string_view id) const {
  if (id == "gold") return gold;
  if (id == "green") return green;
  if (id == "grey") return grey;
  if (id == "orange") return orange;
  return gem;
}

}  // namespace game
