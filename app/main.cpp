#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>

#include "app/content_folder.h"
#include "app/frame_loop.h"
#include "app/input_script.h"
#include "app/options.h"
#include "engine/audio/audio_device.h"
#include "engine/core/content_error.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/storage.h"
#include "engine/physics/physics_world.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/window.h"
#include "game/scene/gallery_scene.h"
#include "game/scene/game_scene.h"

namespace {

int Play(const app::Options& options) {
  engine::log::SetConsoleLevel(options.logLevel);
  engine::Storage::SetRoot(options.dataDir);
  const std::uint32_t seed = options.seed ? *options.seed : std::random_device{}();
  engine::Random::InitState(seed);

  const std::filesystem::path content = app::FindContentFolder(options.contentDir);
  std::unique_ptr<engine::Window> window;
  if (!options.headless) window = engine::Window::Open("Packwarden", 540, 960);
  // The device outlives the scene: sources stop their sounds on it as the scene closes.
  const std::unique_ptr<engine::AudioDevice> audio = engine::OpenAudioDevice(options.headless);

  long frames = 0;
  bool screenshotsOk = true;
  {
    engine::Scene scene("Game");
    scene.MakeActive();
    engine::PhysicsWorld physics(scene);
    // Headless runs read only the sheets' indexes: sizes without textures.
    engine::SpriteLibrary sprites;
    sprites.LoadFolder(content / "sprites", window.get());
    if (options.gallery)
      game::BuildGalleryScene(scene, {content, sprites});
    else
      game::BuildGameScene(scene, {content, *audio, sprites});
    app::FrameLoop loop(options, scene, window.get(), audio.get());
    std::optional<app::ScriptPlayer> replay;
    if (!options.replayPath.empty()) {
      replay.emplace(app::LoadInputScript(options.replayPath));
      loop.setPlatformInput(false);  // the recording alone plays
      loop.SetInputFeed([&](long frame) { replay->Feed(frame); });
    }
    std::ofstream record;
    if (!options.recordPath.empty()) {
      record.open(options.recordPath);
      if (!record)
        throw std::runtime_error("cannot write the recording " + options.recordPath.string());
      engine::Input::SetListener([&](const engine::InputEvent& e) {
        record << app::FormatScriptedEvent({loop.currentFrame(), e}) << '\n';
      });
    }
    frames = loop.Run();
    engine::Input::SetListener(nullptr);
    screenshotsOk = loop.screenshotsOk();
  }
  window.reset();

  if (!options.reportPath.empty()) {
    const nlohmann::json report = {{"frames", frames}, {"seed", seed}};
    std::ofstream out(options.reportPath);
    out << report.dump(2) << "\n";
    if (!out) {
      engine::log::Error("cannot write the report to {}", options.reportPath.string());
      return 1;
    }
  }
  return screenshotsOk ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const app::ParseResult parsed = app::ParseOptions(argc, argv);
  if (!parsed.options) {
    std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }
  int code = 1;
  try {
    code = Play(*parsed.options);
  } catch (const std::exception& e) {
    engine::log::Error("{}", e.what());
    // Broken content or a broken recording is the author's mistake, not a crash: one line naming
    // the file, and the content exit code.
    const bool authored =
        dynamic_cast<const engine::ContentError*>(&e) || dynamic_cast<const app::ScriptError*>(&e);
    code = authored ? 2 : 1;
  }
  SDL_Quit();
  return code;
}
