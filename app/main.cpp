#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdio>
#include <nlohmann/json.hpp>
#include <system_error>

#include "app/check_content.h"
#include "app/economy.h"
#include "app/frame_loop.h"
#include "app/game_run.h"
#include "app/heap_count.h"
#include "app/input_script.h"
#include "app/options.h"
#include "app/output_check.h"
#include "engine/core/content_error.h"
#include "engine/core/log.h"
#include "engine/core/quit_signal.h"
#include "engine/core/storage.h"

namespace {

#ifdef __EMSCRIPTEN__
EM_JS(void, PageCouldNotStart, (const char* why), {
  if (Module["packwardenStopped"]) Module["packwardenStopped"](UTF8ToString(why));
});

// In the browser the page's life is the run's: the run is handed over to the browser, which
// calls its frames from here on, and never ends (so it has no report and no exit code).
int Play(const app::Options& options) {
  auto run = std::make_unique<app::GameRun>(options, app::HeapAllocations);
  app::GameRun& kept = *run.release();  // lives as long as the page
  kept.loop().Run();                    // returns into the browser, which goes on calling
  return 0;
}
#else
int Play(const app::Options& options) {
  const app::RunResult result = app::RunGame(options, app::HeapAllocations);
  int code = result.screenshotsOk && result.saveErrors == 0 && result.recordErrors == 0 ? 0 : 1;
  if (!options.reportPath.empty()) {
    try {
      engine::Storage::WriteAtomic(options.reportPath, app::ReportJson(result).dump(2) + "\n");
    } catch (const std::system_error& e) {
      engine::log::Error("report not written: {}", e.what());
      code = 1;
    }
  }
  return code;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // First of all, so that a quit signal at any moment of start-up stops the run politely.
  engine::quit_signal::Install();
  const app::ParseResult parsed = app::ParseOptions(argc, argv);
  if (!parsed.options) {
    std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
#ifdef __EMSCRIPTEN__
    // The page's address gave the command line: its first line says what is wrong with it.
    PageCouldNotStart(parsed.message.substr(0, parsed.message.find('\n')).c_str());
#endif
    return parsed.exitCode;
  }
  if (const auto wrong = app::CheckOutputPaths(*parsed.options)) {
    std::fprintf(stderr, "%s\nRun with --help for more information.\n", wrong->c_str());
    return 2;
  }
  int code = 1;
  try {
    if (parsed.options->checkContent)
      code = app::PrintContentFaults(*parsed.options);
    else
      code = parsed.options->economy ? app::PrintEconomy(*parsed.options) : Play(*parsed.options);
  } catch (const std::exception& e) {
    engine::log::Error("{}", e.what());
    // Broken content or a broken recording is the author's mistake, not a crash: one line naming
    // the file, and the content exit code.
    const bool authored =
        dynamic_cast<const engine::ContentError*>(&e) || dynamic_cast<const app::ScriptError*>(&e);
    code = authored ? 2 : 1;
#ifdef __EMSCRIPTEN__
    // The page shows what stopped the game; a player has no terminal to read.
    PageCouldNotStart(e.what());
#endif
  }
  SDL_Quit();
  return code;
}
