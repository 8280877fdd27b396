#include "app/game_run.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <stdexcept>

#include "app/autoplay.h"
#include "app/content_folder.h"
#include "app/frame_loop.h"
#include "app/input_script.h"
#include "app/recording_file.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/quit_signal.h"
#include "engine/core/random.h"
#include "engine/core/storage.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/window.h"
#include "engine/services/services.h"
#include "game/combat/damage_system.h"
#include "game/combat/unit_system.h"
#include "game/corpses/corpse_system.h"
#include "game/factory/factory_system.h"
#include "game/frame/ecs_startup.h"
#include "game/hud/ui_system.h"
#include "game/save/save_system.h"
#include "game/scene/gallery_scene.h"
#include "game/scene/game_scene.h"
#include "game/scene/stress_map.h"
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
    for (const std::string& id : factory->itemIds)
      if (const auto& so = factory->OriginalItemSo(id); so && so->sold) {
        ++r.itemsOwned;
        r.upgrades += so->level - 1;  // items start at level 1
      }
    if (factory->germons)
      for (const auto& [id, germon] : *factory->germons)
        if (germon && germon->level() >= 1) ++r.companions;
  }
  r.unitsAlive = startup.world->GetFilter<ecs::Filter<ecs::Inc<game::UnitComponent>>>().Count();
  if (const auto* levels = startup.systems->Find<game::LevelSystem>()) {
    r.dungeonsCleared = levels->dungeonsCleared;
    r.dungeonDeaths = levels->dungeonDeaths;
    r.maxPortalLevel = std::max(levels->maxPortalLevel, r.portalLevel);
  }
  if (const auto* ui = startup.systems->Find<game::UISystem>()) r.revives = ui->revives;
  if (const auto* corpses = startup.systems->Find<game::CorpseSystem>())
    r.corpsesTamed = corpses->corpsesTamed;
  auto& heroes =
      startup.world->GetFilter<ecs::Filter<ecs::Inc<game::PlayerComponent, game::UnitComponent>>>();
  if (const auto* units = startup.systems->Find<game::UnitSystem>(); units && heroes.Count() > 0)
    r.minions = static_cast<int>(units->GetCommonMinions(heroes.Get2(0).value).size());
  r.stateHash = StateHash(*startup.world);
  if (const auto* save = dynamic_cast<const game::SaveSystem*>(startup._saveSystem))
    r.saveErrors = save->saveErrors;
}

// RunGame sets the storage root before calling this, because the data path is read here once and
// kept in the settings.
engine::services::Services::Settings ServiceSettings(const Options& options) {
  engine::services::Services::Settings s;
  s.headless = options.headless;
  s.adFill = options.ads;
  s.adSeconds = options.adSeconds;
  try {
    s.dataFolder = engine::Storage::PersistentDataPath();
  } catch (const std::runtime_error&) {
    // No data folder: the services keep nothing, and the save system says why, once.
  }
  return s;
}

// Counts the object itself and everything below it: a parent with two children, one of which has a
// child, gives 4.
int CountObjects(const engine::GameObject& object) {
  int n = 1;
  for (int i = 0; i < object.childCount(); ++i)
    n += CountObjects(object.child(i));
  return n;
}

// One line a minute of game time at the debug level, so that a long run shows whether what it
// holds stays bounded.
void LogCounts(long frame, const engine::Scene& scene, const game::EcsStartup* startup) {
  constexpr long kEvery = 3600;
  // The caller passes the number of finished frames, so the first line appears at 3600, just as
  // frame 3601 begins. Zero is excluded because 0 % 3600 is 0 as well.
  if (frame <= 0 || frame % kEvery != 0) return;
  int objects = 0;
  for (int i = 0; i < scene.rootCount(); ++i)
    objects += CountObjects(scene.root(i));
  const int entities = startup && startup->world ? startup->world->EntityCount() : 0;
  engine::log::Debug("frame {}: {} entities, {} scene objects", frame, entities, objects);
}

// Thrown between the steps of start-up when a quit signal came: the run ends before its first
// frame, as a quit ends it, without a frame played and so with nothing to save.
struct QuitDuringStartUp {};

void StopIfQuitRequested() {
  if (engine::quit_signal::Requested()) throw QuitDuringStartUp{};
}

}  // namespace

// A stress run plays the same game every time: a fixed seed unless one is given, and an empty
// data folder of its own unless one is given, so no save of the player's joins in (or is
// overwritten).
class GameRun::StressFolder {
 public:
  explicit StressFolder(const Options& options) {
    // path_ stays empty here, which tells both the destructor and RunGame that no folder was made.
    if (!options.stress || !options.dataDir.empty()) return;
    // The name comes from random_device rather than the run's seed, so stress runs with the same
    // seed are unlikely to meet in one folder.
    path_ = std::filesystem::temp_directory_path() /
            ("packwarden-stress-" + std::to_string(std::random_device{}()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~StressFolder() {
    // The error_code overload keeps a failed removal from throwing out of a destructor, which
    // would end the program.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  // A copy would delete the folder while the first owner still uses it.
  StressFolder(const StressFolder&) = delete;
  StressFolder& operator=(const StressFolder&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// What lives while the scene plays, in the order it is made; it goes in the reverse order.
struct GameRun::Session {
  Session(GameRun& run, const Options& options, const HeapCounter& heap);
  ~Session() { engine::Input::SetListener(nullptr); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  // One line of the report, for a run that never ends by itself (the browser's).
  void LogReport();
  // The counts of the files the run writes as it plays.
  void ReadOutputs(RunResult& r) const;

  RunResult& result;
  engine::Scene scene{"Game"};
  std::optional<engine::PhysicsWorld> physics;
  // Headless runs decode the sheets as the window does, but make no textures.
  engine::SpriteLibrary sprites;
  std::optional<ScriptPlayer> replay;
  Options run;
  std::optional<FrameLoop> loop;
  std::optional<engine::services::Services> services;
  game::EcsStartup* startup = nullptr;
  std::optional<engine::TiledMap> stressMap;
  std::optional<AutoPlayer> autoplayer;
  std::optional<FrameMeter> meter;
  std::optional<RecordingFile> record;
};

GameRun::Session::Session(GameRun& owner, const Options& options, const HeapCounter& heap)
    : result(owner.result_), run(options) {
  // A stress run without a frame limit keeps the samples of its first ten minutes.
  constexpr long kUnboundedStressFrames = 36000;
  const std::filesystem::path& content = owner.content_;
  scene.MakeActive();
  physics.emplace(scene);
  sprites.LoadFolder(content / "sprites", owner.window_.get());
  StopIfQuitRequested();
  if (!options.replayPath.empty()) {
    replay.emplace(LoadInputScript(options.replayPath));
    if (!run.frames) run.frames = std::max(1L, replay->lastFrame());
    StopIfQuitRequested();
  }
  loop.emplace(run, scene, owner.window_.get(), owner.audio_.get());
  // The services answer through the loop's queue; they go before the scene's objects do.
  services.emplace(loop->mainThreadQueue(), ServiceSettings(options));
  services->MakeActive();
  loop->SetServices(&*services);
  if (options.gallery) {
    game::BuildGalleryScene(scene, {content, sprites});
  } else {
    game::SceneContext context{content, *owner.audio_, sprites};
    context.debugUi = options.debugUi;
    context.showFps = options.showFps;
    context.targets =
        options.naiveTargets ? game::TargetSearch::naive : game::TargetSearch::indexed;
    if (options.stress) {
      stressMap = game::MakeStressMap(engine::LoadTiledMap(content / context.homeMap, content),
                                      game::MonsterKinds(content), *options.stress);
      context.homeLevel = &*stressMap;
      StopIfQuitRequested();
    }
    startup = &game::BuildGameScene(scene, context);
  }
  StopIfQuitRequested();
  if (startup != nullptr) {
    loop->SetBeforeClose([this] {
      ReadGame(*startup, result);
      if (autoplayer) {
        result.goldSpent = autoplayer->goldSpent();
        result.longestIdleS = autoplayer->longestIdleSeconds();
      }
    });
  }
  if (options.autoplay && startup != nullptr) {
    autoplayer.emplace(*startup, scene);
    // The scripted player works the mouse: the game reads the mouse, also on a touch screen.
    engine::Input::setPhone(false);
  }
  // A recording or the scripted player alone plays.
  if (replay || autoplayer) loop->setPlatformInput(false);
  loop->SetInputFeed([this](long frame) {
    if (replay)
      replay->Feed(frame);
    else if (autoplayer)
      autoplayer->Feed(frame);
    LogCounts(frame - 1, scene, startup);
  });
  if (options.stress) {
    result.stress.emplace();
    meter.emplace(options.frames.value_or(kUnboundedStressFrames), heap);
  }
  if (!options.recordPath.empty()) {
    record.emplace(options.recordPath);
    engine::Input::SetListener([this, path = options.recordPath.string(),
                                written = std::size_t{0}](const engine::InputEvent& e) mutable {
      // A recording stops where a replay would refuse it, so what is written always plays.
      if (written == kMaxScriptEvents) {
        engine::log::Warn("the recording {} holds the most events a recording may; it stops here",
                          path);
        ++written;
      }
      if (written > kMaxScriptEvents) return;
      ++written;
      record->Write(FormatScriptedEvent({loop->currentFrame(), e}));
    });
  }
  if (meter || options.reportEvery || record) {
    loop->SetAfterFrame(
        [this, every = options.reportEvery.value_or(0), drawn = owner.window_ != nullptr] {
          if (meter)
            meter->Record(loop->lastSimulationMs(),
                          drawn ? std::optional<double>(loop->lastFrameMs()) : std::nullopt);
          if (every > 0 && loop->framesRun() % every == 0) LogReport();
          // The first frame has read the save: the recording may now replace what its file held.
          if (record) record->Begin();
        });
  }
}

void GameRun::Session::ReadOutputs(RunResult& r) const {
  r.analyticsErrors = services->analytics.writeErrors();
  if (record) r.recordErrors = record->errors();
}

void GameRun::Session::LogReport() {
  RunResult now = result;
  now.frames = loop->framesRun();
  if (startup != nullptr) ReadGame(*startup, now);
  if (autoplayer) {
    now.goldSpent = autoplayer->goldSpent();
    now.longestIdleS = autoplayer->longestIdleSeconds();
  }
  ReadOutputs(now);
  // The figures of the frames so far: the browser's run never ends to give the final ones.
  if (meter && now.stress) {
    meter->Fill(*now.stress);
    now.stress->peakRssMb = PeakRssMb();
  }
  // Read back by the browser's tests: whole, however many keys it holds.
  engine::log::WriteWhole(engine::log::Level::kInfo, "report " + ReportJson(now).dump());
}

GameRun::GameRun(const Options& options, const HeapCounter& heap) {
  engine::log::SetConsoleLevel(options.logLevel);
  stressFolder_ = std::make_unique<StressFolder>(options);
  engine::Storage::SetRoot(stressFolder_->path().empty() ? options.dataDir : stressFolder_->path());
  // The folder is held for the whole run before anything reads or writes in it; a second copy
  // stops here, having touched nothing. A folder that cannot be used at all still lets the game
  // play: the save system says why.
  try {
    (void)engine::Storage::PersistentDataPath();
  } catch (const engine::DataFolderInUse&) {
    throw;
  } catch (const std::runtime_error&) {
  }
  constexpr std::uint32_t kStressSeed = 1;
  result_.seed = options.seed     ? *options.seed
                 : options.stress ? kStressSeed
                                  : std::random_device{}();
  engine::Random::InitState(result_.seed);

  content_ = FindContentFolder(options.contentDir);
  StopIfQuitRequested();
  if (!options.headless) window_ = engine::Window::Open("Packwarden", 540, 960);
  // The device outlives the scene: sources stop their sounds on it as the scene closes.
  audio_ = engine::OpenAudioDevice(options.headless);
  StopIfQuitRequested();
  session_ = std::make_unique<Session>(*this, options, heap);
}

GameRun::~GameRun() = default;

FrameLoop& GameRun::loop() {
  return *session_->loop;
}

RunResult GameRun::Finish() {
  if (!session_) return result_;
  session_->loop->Quit();
  result_.frames = session_->loop->framesRun();
  result_.screenshotsOk = session_->loop->screenshotsOk();
  if (session_->meter) session_->meter->Fill(*result_.stress);
  if (session_->record) session_->record->Begin();
  session_->ReadOutputs(result_);
  session_.reset();
  if (result_.stress) result_.stress->peakRssMb = PeakRssMb();
  return result_;
}

RunResult RunGame(const Options& options, const HeapCounter& heap) {
  std::optional<GameRun> run;
  try {
    run.emplace(options, heap);
  } catch (const QuitDuringStartUp&) {
    engine::log::Info("quit before the first frame");
    RunResult none;
    if (options.seed) none.seed = *options.seed;
    return none;
  }
  run->loop().Run();
  return run->Finish();
}

nlohmann::json ReportJson(const RunResult& result) {
  nlohmann::json report = {{"frames", result.frames},
                           {"seed", result.seed},
                           {"kills", result.kills},
                           {"gold", result.gold},
                           {"hero_deaths", result.heroDeaths},
                           {"units_alive", result.unitsAlive},
                           {"portal_level", result.portalLevel},
                           {"dungeons_cleared", result.dungeonsCleared},
                           {"dungeon_deaths", result.dungeonDeaths},
                           {"revives", result.revives},
                           {"corpses_tamed", result.corpsesTamed},
                           {"minions", result.minions},
                           {"max_portal_level", result.maxPortalLevel},
                           {"items_owned", result.itemsOwned},
                           {"upgrades", result.upgrades},
                           {"companions", result.companions},
                           {"gold_spent", result.goldSpent},
                           {"save_errors", result.saveErrors},
                           {"analytics_errors", result.analyticsErrors},
                           {"record_errors", result.recordErrors}};
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(result.stateHash));
  report["state_hash"] = hex;
  if (result.longestIdleS) report["longest_idle_s"] = *result.longestIdleS;
  if (const auto& s = result.stress) {
    report["ms_per_frame_p50"] = s->msPerFrameP50;
    report["ms_per_frame_p99"] = s->msPerFrameP99;
    if (s->msPerDrawnFrameP50) report["ms_per_drawn_frame_p50"] = *s->msPerDrawnFrameP50;
    if (s->msPerDrawnFrameP99) report["ms_per_drawn_frame_p99"] = *s->msPerDrawnFrameP99;
    report["peak_rss_mb"] = s->peakRssMb;
    report["allocs_per_frame"] =
        s->allocsPerFrame ? nlohmann::json(*s->allocsPerFrame) : nlohmann::json(nullptr);
  }
  return report;
}

}  // namespace app
