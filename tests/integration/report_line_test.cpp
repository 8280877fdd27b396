// A run that never ends by itself (the browser's) tells how it goes by logging its report as one
// line every so many frames; the line is the report a run ending at that frame writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/game_run.h"
#include "engine/core/log.h"
#include "support/temp_path.h"

namespace {

app::Options Home(const std::filesystem::path& data, long frames) {
  app::Options o;
  o.headless = true;
  o.frames = frames;
  o.seed = 3;
  o.contentDir = PACKWARDEN_CONTENT;
  o.dataDir = data;
  return o;
}

TEST(ReportLine, EveryNFramesTheLineIsTheReportOfARunEndingThere) {
  const std::filesystem::path data = testsupport::TempPath("packwarden-report-line");
  std::filesystem::remove_all(data);
  app::Options every = Home(data / "a", 95);
  every.reportEvery = 30;
  std::vector<nlohmann::json> lines;
  {
    engine::log::Capture log;
    app::RunGame(every);
    for (const std::string& text : log.Texts(engine::log::Level::kInfo))
      if (text.starts_with("report ")) lines.push_back(nlohmann::json::parse(text.substr(7)));
  }
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["frames"], 30);
  EXPECT_EQ(lines[1]["frames"], 60);
  EXPECT_EQ(lines[2]["frames"], 90);

  const app::RunResult ended = app::RunGame(Home(data / "b", 90));
  EXPECT_EQ(lines[2], app::ReportJson(ended));
  std::filesystem::remove_all(data);
}

}  // namespace
