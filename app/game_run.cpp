#include "app/game_run.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <stdexcept>

#include "app/autoplay.h"
#include "app/content_folder.h"
#include "app/frame_loop.h"
#include "app/input_script.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/storage.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/window.h"
#include "engine/services/services.h"
#include "game/combat/damage_system.h"
#include "game/combat/unit_system.h"
#include "game/factory/factory_system.h"
#include "game/frame/ecs_startup.h"
#include "game/interface/ui_system.h"
#include "game/scene/gallery_scene.h"
#include "game/scene/game_scene.h"
#include "game/units/components.h"
#include "game/units/wallet.h"
#include "game/world/level_system.h"

namespace app {
namespace {

// The game's side of the summary, read just before the scene closes.
void ReadGame(const game::EcsStartup& startup, RunResult& r) {
  if (!startup.world || !startup.systems) return;
  if (const auto* damage = startup.systems->Find<game::DamageSystem>()) {
    r.kills = damage->kills;
    r.heroDeaths = damage->heroDeaths;
  }
  if (const game::FactorySystem* factory = startup._factorySystem) {
    if (const std::int32_t* gold = factory->playerWallet->dict.Find(game::WalletId::gold))
      r.gold = *gold;
    r.portalLevel = factory->portalLevel;
  }
  r.unitsAlive = startup.world->GetFilter<ecs::Filter<ecs::Inc<game::UnitComponent>>>().Count();
  if (const auto* levels = startup.systems->Find<game::LevelSystem>()) {
    r.dungeonsCleared = levels->dungeonsCleared;
    r.dungeonDeaths = levels->dungeonDeaths;
    r.maxPortalLevel = std::max(levels->maxPortalLevel, r.portalLevel);
  }
  if (const auto* ui = startup.systems->Find<game::UISystem>()) r.revives = ui->revives;
  auto& heroes =
      startup.world->GetFilter<ecs::Filter<ecs::Inc<game::PlayerComponent, game::UnitComponent>>>();
  if (const auto* units = startup.systems->Find<game::UnitSystem>(); units && heroes.Count() > 0)
    r.minions = static_cast<int>(units->GetCommonMinions(heroes.Get2(0).value).size());
}

engine::services::Services::Settings ServiceSettings(const Options& options) {
  engine::services::Services::Settings s;
  s.headless = options.headless;
  s.adFill = options.ads;
  s.adSeconds = options.adSeconds;
  s.dataFolder = engine::Storage::PersistentDataPath();
  return s;
}

}  // namespace

RunResult RunGame(const Options& options) {
  engine::log::SetConsoleLevel(options.logLevel);
  engine::Storage::SetRoot(options.dataDir);
  RunResult result;
  result.seed = options.seed ? *options.seed : std::random_device{}();
  engine::Random::InitState(result.seed);

  const std::filesystem::path content = FindContentFolder(options.contentDir);
  std::unique_ptr<engine::Window> window;
  if (!options.headless) window = engine::Window::Open("Packwarden", 540, 960);
  // The device outlives the scene: sources stop their sounds on it as the scene closes.
  const std::unique_ptr<engine::AudioDevice> audio = engine::OpenAudioDevice(options.headless);

  {
    engine::Scene scene("Game");
    scene.MakeActive();
    engine::PhysicsWorld physics(scene);
    // Headless runs read only the sheets' indexes: sizes without textures.
    engine::SpriteLibrary sprites;
    sprites.LoadFolder(content / "sprites", window.get());
    FrameLoop loop(options, scene, window.get(), audio.get());
    // The services answer through the loop's queue; they go before the scene's objects do.
    engine::services::Services services(loop.mainThreadQueue(), ServiceSettings(options));
    services.MakeActive();
    loop.SetServices(&services);
    game::EcsStartup* startup = nullptr;
    if (options.gallery)
      game::BuildGalleryScene(scene, {content, sprites});
    else
      startup = &game::BuildGameScene(scene, {content, *audio, sprites});
    if (startup != nullptr) {
      loop.SetBeforeClose([&] { ReadGame(*startup, result); });
    }
    std::optional<AutoPlayer> autoplayer;
    if (options.autoplay && startup != nullptr) {
      autoplayer.emplace(*startup, scene);
      loop.setPlatformInput(false);  // the scripted player alone plays
      loop.SetInputFeed([&](long frame) { autoplayer->Feed(frame); });
    }
    std::optional<ScriptPlayer> replay;
    if (!options.replayPath.empty()) {
      replay.emplace(LoadInputScript(options.replayPath));
      loop.setPlatformInput(false);  // the recording alone plays
      loop.SetInputFeed([&](long frame) { replay->Feed(frame); });
    }
    std::ofstream record;
    if (!options.recordPath.empty()) {
      record.open(options.recordPath);
      if (!record)
        throw std::runtime_error("cannot write the recording " + options.recordPath.string());
      engine::Input::SetListener([&](const engine::InputEvent& e) {
        record << FormatScriptedEvent({loop.currentFrame(), e}) << '\n';
      });
    }
    try {
      result.frames = loop.Run();
    } catch (...) {
      engine::Input::SetListener(nullptr);
      throw;
    }
    engine::Input::SetListener(nullptr);
    result.screenshotsOk = loop.screenshotsOk();
  }
  return result;
}

nlohmann::json ReportJson(const RunResult& result) {
  return {{"frames", result.frames},
          {"seed", result.seed},
          {"kills", result.kills},
          {"gold", result.gold},
          {"hero_deaths", result.heroDeaths},
          {"units_alive", result.unitsAlive},
          {"portal_level", result.portalLevel},
          {"dungeons_cleared", result.dungeonsCleared},
          {"dungeon_deaths", result.dungeonDeaths},
          {"revives", result.revives},
          {"minions", result.minions},
          {"max_portal_level", result.maxPortalLevel}};
}

}  // namespace app
