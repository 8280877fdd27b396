/*
 * Checks that a run's report, recording and screenshot paths are refused when they lead into the
 * data folder. The fixture builds a real folder tree with links for each test, and the tests put
 * paths from it into an Options and read what CheckOutputPaths returns: no value means the paths
 * may be written, a value is the complaint, which opens with the option's name.
 */
#include "app/output_check.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/storage.h"

namespace app {
namespace {
namespace fs = std::filesystem;

// A data folder with a save, a folder beside it, and the ways a path can lead into the first.
class OutputCheck : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so the string must be writable and root_ is taken
    // from it only afterwards.
    std::string path = (fs::temp_directory_path() / "pw-output-check.XXXXXX").string();
    ASSERT_NE(::mkdtemp(path.data()), nullptr);
    root_ = path;
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "out");
    std::ofstream(root_ / "data" / "gamesave.dat") << "progress";
    fs::create_directory_symlink(root_ / "data", root_ / "data-link");
    // A hard link's path lies wholly outside the data folder, so resolving the path alone cannot
    // tell that it is the save.
    fs::create_hard_link(root_ / "data" / "gamesave.dat", root_ / "out" / "hard.json");
    fs::create_symlink(root_ / "data" / "gamesave.dat", root_ / "out" / "link.json");
    was_ = fs::current_path();
  }
  void TearDown() override {
    // The working directory belongs to the whole process: it must leave the tree before the tree
    // is removed, or later tests would start in a folder that is gone.
    fs::current_path(was_);
    fs::remove_all(root_);
  }
  std::optional<std::string> CheckReport(const fs::path& report) const {
    Options o;
    o.dataDir = root_ / "data";
    o.reportPath = report;
    return CheckOutputPaths(o);
  }
  fs::path root_;
  fs::path was_;
};

TEST_F(OutputCheck, NoOutputNamesAFileOfTheDataFolderHoweverThePathGetsThere) {
  const std::string kInData = "it is in the data folder";
  const std::string kLink = "it is a symbolic link";
  struct Case {
    fs::path report;
    std::string says;  // empty: may be written
  } cases[] = {
      {root_ / "data" / "gamesave.dat", kInData},
      {root_ / "data" / "prefs.json", kInData},
      {root_ / "data" / "new-report.json", kInData},
      {root_ / "data" / "sub" / "report.json", kInData},
      {root_ / "out" / ".." / "data" / "gamesave.dat", kInData},
      {root_ / "out" / "." / ".." / "data-link" / "gamesave.dat", kInData},
      {root_ / "data-link" / "gamesave.dat", kInData},
      {root_ / "out" / "hard.json", kInData},
      {root_ / "out" / "link.json", kLink},
      {"../data/gamesave.dat", kInData},  // from the folder beside it
      {root_ / "out" / "report.json", ""},
      {"report.json", ""},
  };
  fs::current_path(root_ / "out");
  for (const Case& c : cases) {
    const auto wrong = CheckReport(c.report);
    if (c.says.empty()) {
      EXPECT_FALSE(wrong) << c.report << ": " << wrong.value_or("");
    } else {
      ASSERT_TRUE(wrong) << c.report;
      // rfind from position 0 can match only at the start, so this tests a prefix.
      EXPECT_EQ(wrong->rfind("--report: cannot write " + c.report.string() + ": ", 0), 0u)
          << *wrong;
      EXPECT_NE(wrong->find(c.says), std::string::npos) << *wrong;
    }
  }
  // "progress" is 8 bytes: checking the paths must not truncate the save.
  EXPECT_EQ(fs::file_size(root_ / "data" / "gamesave.dat"), 8u);
}

TEST_F(OutputCheck, TheDefaultDataFolderIsOutOfReachToo) {
  const fs::path def = engine::Storage::DefaultRoot();
  ASSERT_FALSE(def.empty());
  fs::create_directories(def);
  // CheckReport sets dataDir to the fixture's folder, so this refusal has to come from the default
  // root.
  const auto wrong = CheckReport(def / "gamesave.dat");
  ASSERT_TRUE(wrong);
  EXPECT_NE(wrong->find("it is in the data folder"), std::string::npos) << *wrong;
}

TEST_F(OutputCheck, EveryOutputOptionIsChecked) {
  Options o;
  o.dataDir = root_ / "data";
  o.recordPath = root_ / "data" / "gamesave.dat";
  ASSERT_TRUE(CheckOutputPaths(o));
  EXPECT_EQ(CheckOutputPaths(o)->rfind("--record: ", 0), 0u);
  // Leaves the screenshot as the one bad path, so that its complaint is the one returned.
  o.recordPath.clear();
  o.screenshots.push_back({10, root_ / "data-link" / "prefs.json"});
  ASSERT_TRUE(CheckOutputPaths(o));
  EXPECT_EQ(CheckOutputPaths(o)->rfind("--screenshot: ", 0), 0u);
}

}  // namespace
}  // namespace app
