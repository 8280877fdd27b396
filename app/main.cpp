#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/game_run.h"
#include "app/heap_count.h"
#include "app/input_script.h"
#include "app/options.h"
#include "engine/core/content_error.h"
#include "engine/core/log.h"

namespace {

int Play(const app::Options& options) {
  const app::RunResult result = app::RunGame(options, app::HeapAllocations);
  if (!options.reportPath.empty()) {
    std::ofstream out(options.reportPath);
    out << app::ReportJson(result).dump(2) << "\n";
    if (!out) {
      engine::log::Error("cannot write the report to {}", options.reportPath.string());
      return 1;
    }
  }
  return result.screenshotsOk ? 0 : 1;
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
