/*
 * Checks that the sink writes events to its file as one line of JSON each, and what it does when
 * the file refuses them. Each test gets a fresh temporary folder from SetUp, which TearDown
 * removes with all it holds. Text reads a file back whole, so the comparisons cover line ends too.
 */
#include "engine/services/analytics_sink.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"

namespace engine::services {
namespace {
namespace fs = std::filesystem;

std::string Text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class AnalyticsFile : public testing::Test {
 protected:
  void SetUp() override {
    std::string path = (fs::temp_directory_path() / "pw-analytics.XXXXXX").string();
    // mkdtemp creates the folder and writes its name over the six X's in path, so path is the real
    // name only after this call.
    ASSERT_NE(::mkdtemp(path.data()), nullptr);
    root_ = path;
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(AnalyticsFile, EachEventIsOneLineOfTheFile) {
  AnalyticsSink sink(root_ / "analytics.jsonl");
  sink.LogEvent("a", {{"id", std::int64_t{4}}});
  sink.LogEvent("b");
  EXPECT_EQ(Text(root_ / "analytics.jsonl"),
            "{\"t\":0.0,\"event\":\"a\",\"params\":{\"id\":4}}\n"
            "{\"t\":0.0,\"event\":\"b\",\"params\":{}}\n");
  EXPECT_EQ(sink.writeErrors(), 0);
}

// A link in the data folder must not carry the game's lines to a file elsewhere; and events that
// do not reach the file are counted for the report, with one warning.
TEST_F(AnalyticsFile, EventsThatCannotBeWrittenAreCountedAndWarnedOnce) {
  std::ofstream(root_ / "outside.txt") << "theirs\n";
  fs::create_symlink(root_ / "outside.txt", root_ / "analytics.jsonl");
  struct Case {
    const char* what;
    fs::path file;
  } cases[] = {{"a link", root_ / "analytics.jsonl"}, {"a full disk", "/dev/full"}};
  for (const Case& c : cases) {
    // A new capture for each case keeps the single warning of one out of the other's count. Writes
    // to /dev/full fail as on a full disk.
    log::Capture log;
    AnalyticsSink sink(c.file);
    for (int i = 0; i < 3; ++i)
      sink.LogEvent("level_start", {{"id", std::int64_t{i}}});
    EXPECT_EQ(sink.writeErrors(), 3) << c.what;
    EXPECT_EQ(sink.events().size(), 3u) << c.what << ": the events are still sent";
    EXPECT_EQ(log.Texts(log::Level::kWarn).size(), 1u) << c.what;
  }
  EXPECT_EQ(Text(root_ / "outside.txt"), "theirs\n");
  EXPECT_TRUE(fs::is_symlink(root_ / "analytics.jsonl"));
}

}  // namespace
}  // namespace engine::services
