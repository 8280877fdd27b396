/*
 * Tests how the command line becomes options. Parse adds a program name and calls ParseOptions,
 * whose ParseResult holds either the options or a message with an exit code: 2 for a wrong command
 * line, 0 for help. The tests cover the defaults, one long line that sets many options at once, a
 * table of refusals, and small tables for switches that depend on or combine with others.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// Takes the list by value because it inserts the program name in front; an empty list therefore
// gives an argument count of 1. The strings are not copied, so they must outlive the call, as
// literals do.
ParseResult Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "packwarden");
  return ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(Options, DefaultsPlayInAWindowForever) {
  const ParseResult r = Parse({});
  // Has to be an ASSERT: the lines below dereference the options, which are absent after a failed
  // parse.
  ASSERT_TRUE(r.options);
  EXPECT_FALSE(r.options->headless);
  // No frame limit is an absent value rather than 0, which the parser refuses.
  EXPECT_FALSE(r.options->frames);
  EXPECT_FALSE(r.options->seed);
  EXPECT_FALSE(r.options->stress);
  EXPECT_FALSE(r.options->naiveTargets);
  EXPECT_EQ(r.options->logLevel, engine::log::Level::kInfo);
}

TEST(Options, ReadsEveryOption) {
  const ParseResult r =
      Parse({"--frames",    "60",        "--seed",       "7",        "--data-dir",     "/tmp/d",
             "--log-level", "debug",     "--screenshot", "30:a.png", "--screenshot",   "60:b/c.png",
             "--report",    "r.json",    "--content",    "mods/c",   "--record",       "in.jsonl",
             "--replay",    "old.jsonl", "--ads",        "silent",   "--ad-seconds",   "2.5",
             "--stress",    "500",       "--targets",    "naive",    "--report-every", "30"});
  ASSERT_TRUE(r.options) << r.message;
  EXPECT_EQ(*r.options->frames, 60);
  EXPECT_EQ(*r.options->seed, 7u);
  EXPECT_EQ(r.options->dataDir, "/tmp/d");
  EXPECT_EQ(r.options->logLevel, engine::log::Level::kDebug);
  // A repeated --screenshot adds to the list in command line order. The second one, at frame 60,
  // also shows that the last frame of --frames 60 may still be captured.
  ASSERT_EQ(r.options->screenshots.size(), 2u);
  EXPECT_EQ(r.options->screenshots[1].frame, 60);
  EXPECT_EQ(r.options->screenshots[1].path, "b/c.png");
  EXPECT_EQ(r.options->reportPath, "r.json");
  EXPECT_EQ(r.options->contentDir, "mods/c");
  EXPECT_EQ(r.options->recordPath, "in.jsonl");
  EXPECT_EQ(r.options->replayPath, "old.jsonl");
  EXPECT_EQ(r.options->ads, engine::services::AdFill::kSilent);
  EXPECT_FLOAT_EQ(r.options->adSeconds, 2.5f);
  EXPECT_EQ(r.options->stress, 500);
  EXPECT_TRUE(r.options->naiveTargets);
  EXPECT_EQ(r.options->reportEvery, 30);
}

// A refused command line and a fragment its message must contain, so the wording around the
// fragment is free to change.
struct Bad {
  std::vector<const char*> args;
  const char* says;
};

TEST(Options, WrongCommandLinesExitWith2AndSayWhy) {
  // The cases cover malformed values, values out of range and options that do not go together. The
  // twenty-digit frame count exceeds even 64 bits and must be reported as too large, not as a
  // non-number. Likewise 20001 is one past the stress limit, and frame 11 is one past a run of 10.
  const std::vector<Bad> cases = {
      {{"--bogus"}, "--bogus"},
      {{"--frames", "0"}, "at least 1"},
      {{"--frames", "-3"}, "at least 1"},
      {{"--frames", "ten"}, "must be a whole number, got 'ten'"},
      {{"--frames", "1.5"}, "must be a whole number, got '1.5'"},
      {{"--frames", "99999999999999999999"}, "99999999999999999999 is too large (at most"},
      {{"--frames", ""}, "must be a whole number, got ''"},
      {{"--seed", "x"}, "--seed"},
      {{"--log-level", "loud"}, "--log-level"},
      {{"--screenshot", "abc"}, "FRAME:PATH"},
      {{"--screenshot", "0:x.png"}, "FRAME:PATH"},
      {{"--screenshot", "5:"}, "FRAME:PATH"},
      {{"--frames", "10", "--screenshot", "11:x.png"}, "after the last frame"},
      {{"--headless", "--screenshot", "1:x.png"}, "needs the window"},
      {{"--ads", "sometimes"}, "--ads"},
      {{"--ad-seconds", "0"}, "--ad-seconds"},
      {{"--stress", "0"}, "--stress"},
      {{"--stress", "many"}, "--stress"},
      {{"--stress", "20001"}, "--stress: Value 20001 not in range 1 to 20000"},
      {{"--stress", "10", "--gallery"}, "--gallery"},
      {{"--targets", "quick"}, "--targets"},
      {{"--report-every", "0"}, "--report-every"},
      {{"--report-every", "often"}, "--report-every"},
      {{"--levels", "1-5"}, "belong to --economy"},
      {{"--format", "json"}, "belong to --economy"},
      {{"--economy", "--levels", "5-3"}, "A <= B"},
      {{"--economy", "--levels", "7"}, "expected A-B"},
      {{"--economy", "--levels", "1-"}, "expected A-B"},
      {{"--economy", "--levels", "1-x"}, "expected A-B"},
      {{"--economy", "--levels", "1-99999999999"}, "expected A-B"},
      {{"--economy", "--levels", "1-200000"}, "at most"},
      {{"--economy", "--format", "xml"}, "--format"},
      {{"--check-content", "--economy"}, "only reads the content"},
      {{"--check-content", "c", "--stress", "10"}, "only reads the content"},
      {{"--autoplay", "--check-content"}, "only reads the content"},
  };
  for (const Bad& c : cases) {
    const ParseResult r = Parse(c.args);
    // Labels a failure with the first argument, so every case in the table needs at least one.
    EXPECT_FALSE(r.options) << c.args[0];
    EXPECT_EQ(r.exitCode, 2) << c.args[0];
    EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
  }
}

// Help gives no options either, so only the exit code of 0 tells it from a refused command line.
TEST(Options, HelpExitsWith0AndShowsUsage) {
  const ParseResult r = Parse({"--help"});
  EXPECT_FALSE(r.options);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.message.find("--headless"), std::string::npos);
}

TEST(Options, TheDebugSwitchesAreOffUnlessAsked) {
  struct Case {
    std::vector<const char*> args;
    bool debugUi, showFps;
  };
  // Runs all four combinations of the two switches, which shows that neither one turns on the
  // other.
  for (const Case& c :
       {Case{{}, false, false}, Case{{"--debug-ui"}, true, false},
        Case{{"--show-fps"}, false, true}, Case{{"--show-fps", "--debug-ui"}, true, true}}) {
    const ParseResult r = Parse(c.args);
    ASSERT_TRUE(r.options) << r.message;
    EXPECT_EQ(r.options->debugUi, c.debugUi);
    EXPECT_EQ(r.options->showFps, c.showFps);
  }
}

TEST(Options, TheEconomyTakesItsLevelsAndFormat) {
  struct Case {
    std::vector<const char*> args;
    // First and last level, both included: "3-3" is accepted as a single level.
    std::pair<int, int> levels;
    bool json;
  };
  // Without --levels the range is 1 to 50. In "-4-2" the first dash is a sign and the second the
  // separator, which gives -4 to 2, so the text cannot simply be split at its first dash.
  for (const Case& c :
       {Case{{"--economy"}, {1, 50}, false},
        Case{{"--economy", "--levels", "3-3", "--format", "json"}, {3, 3}, true},
        Case{{"--economy", "--levels", "-4-2", "--format", "csv"}, {-4, 2}, false}}) {
    const ParseResult r = Parse(c.args);
    ASSERT_TRUE(r.options) << r.message;
    EXPECT_TRUE(r.options->economy);
    EXPECT_EQ(r.options->economyLevels, c.levels);
    EXPECT_EQ(r.options->economyJson, c.json);
  }
}

TEST(Options, CheckContentTakesItsFolderOrThePlayedOne) {
  struct Case {
    std::vector<const char*> args;
    // An empty path is a present value: it means a check was asked for without naming a folder.
    std::optional<std::filesystem::path> checked;  // absent: a game to play
  };
  // The folder given to --check-content wins over --content, which wins over the empty path. The
  // last case names both "played" and "mine" and must yield "mine".
  for (const Case& c :
       {Case{{}, std::nullopt}, Case{{"--check-content"}, std::filesystem::path()},
        Case{{"--check-content", "mine"}, std::filesystem::path("mine")},
        Case{{"--content", "played", "--check-content"}, std::filesystem::path("played")},
        Case{{"--content", "played", "--check-content", "mine"}, std::filesystem::path("mine")}}) {
    const ParseResult r = Parse(c.args);
    ASSERT_TRUE(r.options) << r.message;
    // Compares the optionals themselves, so an absent value and an empty path count as different.
    EXPECT_EQ(r.options->checkContent, c.checked);
  }
}

}  // namespace
}  // namespace app
