/*
 * Reads the command line into an Options value, or into a message and exit code for the caller to
 * print and return. CLI11 checks each option by itself and writes into local variables or into
 * flags of the Options being built; the code after the parse copies the locals over and checks
 * what depends on several options together. The first fault ends the work, so a result holds
 * options only when everything passed. Order matters in that second half, as later checks read
 * fields set by earlier steps.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <limits>
#include <sstream>

namespace app {
namespace {

// "A-B", each a whole number (A may be below 1: the portal goes there too), A <= B.
std::optional<std::pair<int, int>> ParseLevels(const std::string& text) {
  // from_chars takes a leading minus as part of the number, so the separator is the first dash
  // after a complete number: "-3-5" gives -3 and 5, "-5--2" gives -5 and -2, and "3--1" is refused
  // because -1 is below 3.
  const char* end = text.data() + text.size();
  int first = 0, last = 0;
  auto [dash, ec] = std::from_chars(text.data(), end, first);
  if (ec != std::errc() || dash == end || *dash != '-') return std::nullopt;
  auto [stop, ec2] = std::from_chars(dash + 1, end, last);
  if (ec2 != std::errc() || stop != end || last < first) return std::nullopt;
  return std::pair{first, last};
}

std::optional<ScreenshotRequest> ParseScreenshot(const std::string& text) {
  // The first colon splits, so the path may hold more of them: "12:out/a:b.png" is frame 12 and
  // path "out/a:b.png".
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
  ScreenshotRequest r;
  const char* first = text.data();
  const char* last = text.data() + colon;
  auto [end, ec] = std::from_chars(first, last, r.frame);
  // The number must reach up to the colon: "12x:a.png" stops at the x and is refused.
  if (ec != std::errc() || end != last || r.frame < 1) return std::nullopt;
  r.path = text.substr(colon + 1);
  return r;
}

}  // namespace

ParseResult ParseOptions(int argc, const char* const* argv) {
  CLI::App cli{"Packwarden: a top-down action game. Without options it plays in a window.",
               "packwarden"};
  // CLI11 keeps references to these variables and fills them during parse, so they have to stay
  // alive and in place until then.
  Options o;
  long frames = 0;
  std::uint32_t seed = 0;
  std::string logLevel = "info";
  std::vector<std::string> shots;
  std::string dataDir, contentDir, report, record, replay;
  std::string ads = "fill";
  double adSeconds = 5;
  int stress = 0;
  long reportEvery = 0;
  std::string targets = "indexed";
  std::string levels, format = "csv";
  std::string checkDir;

  cli.add_flag("--headless", o.headless, "No window and no sound; fixed time step, full speed");
  cli.add_flag("--debug-ui", o.debugUi,
               "Show the debug panel: the currency shop, free heals, dismissal, a free buff");
  cli.add_flag("--show-fps", o.showFps, "Show the frame-time readout (ms and fps) at the bottom");
  cli.add_flag("--gallery", o.gallery,
               "Show every figure, icon, tile and widget instead of the game");
  cli.add_flag("--autoplay", o.autoplay,
               "A simple player drives the game through its input: portal, fights, revives");
  auto* framesOpt =
      cli.add_option("--frames", frames, "Stop after N frames (N >= 1)")
          ->check(CLI::Validator(
              [](std::string& v) -> std::string {
                long n = 0;
                auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                // Tested before the general case, which would otherwise claim that a number too
                // large for long is no whole number. The empty string returned at the end means
                // the value is accepted.
                if (ec == std::errc::result_out_of_range)
                  return "the number of frames " + v + " is too large (at most " +
                         std::to_string(std::numeric_limits<long>::max()) + ")";
                if (ec != std::errc() || end != v.data() + v.size())
                  return "the number of frames must be a whole number, got '" + v + "'";
                if (n < 1) return "the number of frames must be at least 1, got " + v;
                return {};
              },
              "N>=1"));
  auto* seedOpt = cli.add_option("--seed", seed, "Seed of the shared random generator");
  cli.add_option("--data-dir", dataDir, "Folder for saves and preferences");
  cli.add_option("--content", contentDir, "Content folder to play (default: the game's own)");
  cli.add_option("--log-level", logLevel, "debug, info, warn, error or off")
      ->check(CLI::IsMember({"debug", "info", "warn", "error", "off"}));
  cli.add_option("--screenshot", shots, "Write a PNG of frame FRAME to PATH (repeatable)")
      ->type_name("FRAME:PATH");
  cli.add_option("--report", report, "Write a JSON summary of the run to PATH at exit");
  auto* reportEveryOpt =
      cli.add_option("--report-every", reportEvery,
                     "Log the report as one line (report {...}) every N frames (N >= 1)")
          ->check(CLI::Range(1L, std::numeric_limits<long>::max()));
  cli.add_option("--record", record, "Write the player's input to PATH (JSON lines)");
  cli.add_option("--replay", replay, "Play the input recorded in PATH instead of the player's");
  cli.add_option("--ads", ads,
                 "How the ad network answers: fill (every load succeeds), fail (every load "
                 "fails) or silent (no load is ever answered)")
      ->check(CLI::IsMember({"fill", "fail", "silent"}));
  cli.add_option("--ad-seconds", adSeconds, "Length of a rewarded video in seconds (default 5)")
      ->check(CLI::Range(0.1, 600.0));
  auto* stressOpt =
      cli.add_option("--stress", stress,
                     "Play one large dungeon with N monsters, the hero standing, and measure it")
          ->check(CLI::Range(1, kMaxStress));
  cli.add_option(
         "--targets", targets,
         "How units find targets, packs and minions: indexed or naive (a scan of all units)")
      ->check(CLI::IsMember({"indexed", "naive"}));

  cli.add_flag("--economy", o.economy,
               "Print the economy from the game's definitions: per portal level the monsters, "
               "rooms, packs and gold of a dungeon, and the items' prices and strength");
  auto* levelsOpt = cli.add_option("--levels", levels, "Portal levels for --economy (default 1-50)")
                        ->type_name("A-B");
  auto* formatOpt = cli.add_option("--format", format, "Output of --economy: csv or json")
                        ->check(CLI::IsMember({"csv", "json"}));

  auto* checkOpt =
      cli.add_option("--check-content", checkDir,
                     "Read the whole content folder DIR (default: the one the game plays), print "
                     "every fault, one line each, and exit 2 if there is any, else 0")
          ->expected(0, 1)
          ->type_name("[DIR]");

  std::ostringstream out, err;
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // A request for help arrives here as a ParseError too, with code 0. exit() writes into the two
    // string streams instead of the terminal, so main() can choose where the text goes.
    const int code = cli.exit(e, out, err);
    ParseResult r;
    r.exitCode = code == 0 ? 0 : 2;
    r.message = out.str() + err.str();
    if (code != 0) r.message += cli.help();
    return r;
  }

  // Later faults take the same shape as parse errors, with the fault itself on the first line,
  // which is what the browser build shows.
  auto fail = [&](const std::string& what) {
    ParseResult r;
    r.exitCode = 2;
    r.message = what + "\nRun with --help for more information.\n";
    return r;
  };
  // count() tells an option that was given from one left out, which the local's value cannot:
  // --seed 0 asks for seed 0, while no --seed leaves the field as it was.
  if (framesOpt->count() > 0) o.frames = frames;
  if (seedOpt->count() > 0) o.seed = seed;
  o.dataDir = dataDir;
  o.contentDir = contentDir;
  o.reportPath = report;
  o.recordPath = record;
  if (reportEveryOpt->count() > 0) o.reportEvery = reportEvery;
  o.replayPath = replay;
  // Dereferenced without a test because IsMember let through only its listed names. A name added
  // to that list must be known to ParseLevel as well; the same holds for ParseAdFill below.
  o.logLevel = *engine::log::ParseLevel(logLevel);
  o.ads = *engine::services::ParseAdFill(ads);
  o.adSeconds = static_cast<float>(adSeconds);
  if (stressOpt->count() > 0) o.stress = stress;
  o.naiveTargets = targets == "naive";
  if ((levelsOpt->count() > 0 || formatOpt->count() > 0) && !o.economy)
    return fail("--levels and --format belong to --economy");
  if (levelsOpt->count() > 0) {
    constexpr int kMostLevels = 100000;
    const auto range = ParseLevels(levels);
    if (!range)
      return fail("--levels: expected A-B with whole numbers A <= B, got '" + levels + "'");
    // The count is the difference plus one, hence >=: 1-100000 differs by 99999 and passes,
    // 1-100001 differs by 100000 and is refused.
    if (static_cast<long>(range->second) - range->first >= kMostLevels)
      return fail("--levels: at most " + std::to_string(kMostLevels) + " levels at a time");
    o.economyLevels = *range;
  }
  o.economyJson = format == "json";
  if (checkOpt->count() > 0) {
    if (o.economy || o.stress || o.gallery || o.autoplay || !o.replayPath.empty())
      return fail("--check-content only reads the content: it cannot be combined with playing");
    // A bare --check-content leaves checkDir empty and falls back to the folder given with
    // --content, so contentDir must already be copied.
    o.checkContent = checkDir.empty() ? o.contentDir : std::filesystem::path(checkDir);
  }
  for (const std::string& s : shots) {
    auto shot = ParseScreenshot(s);
    if (!shot) return fail("--screenshot: expected FRAME:PATH with FRAME >= 1, got '" + s + "'");
    // Needs o.frames set above. With --frames 100 a shot of frame 100 passes and one of 101 is
    // refused; without a limit there is no upper bound.
    if (o.frames && shot->frame > *o.frames)
      return fail("--screenshot: frame " + std::to_string(shot->frame) +
                  " comes after the last frame (--frames " + std::to_string(*o.frames) + ")");
    o.screenshots.push_back(*shot);
  }
  if (o.autoplay && !o.replayPath.empty())
    return fail("--autoplay and --replay both give the input: choose one");
  if (o.stress && o.gallery)
    return fail("--stress plays the game: it cannot be combined with --gallery");
  if (o.headless && !o.screenshots.empty())
    return fail("--screenshot needs the window: it cannot be combined with --headless");

  // Reached only when every check has passed; a caller recognises success by options being set.
  ParseResult r;
  r.options = std::move(o);
  return r;
}

}  // namespace app
