/*
 * Exercises a recording that holds its lines back until Begin, then replaces the file's old
 * content and writes each further line at once. The tests read the file from disk between calls,
 * so they see what has really been written, and they use inner scopes to check what the destructor
 * leaves behind.
 */
#include "app/recording_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"

namespace app {
namespace {
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string.
std::string Text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class Recording : public testing::Test {
 protected:
  void SetUp() override {
    std::string path = (fs::temp_directory_path() / "pw-recording.XXXXXX").string();
    ASSERT_NE(::mkdtemp(path.data()), nullptr);
    root_ = path;
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

// What the file held is still there while the game reads its save in the first frame.
TEST_F(Recording, TheOldContentStaysUntilBeginThenLinesGoStraightToTheFile) {
  const fs::path file = root_ / "in.jsonl";
  std::ofstream(file) << "what the file held\n";
  {
    RecordingFile recording(file);
    recording.Write("{\"frame\":1}");
    EXPECT_EQ(Text(file), "what the file held\n");
    recording.Begin();
    EXPECT_EQ(Text(file), "{\"frame\":1}\n");
    recording.Write("{\"frame\":2}");
    EXPECT_EQ(Text(file), "{\"frame\":1}\n{\"frame\":2}\n") << "written at once, not at the end";
    // A second Begin that truncated again would lose both lines; the check after the scope would
    // show it.
    recording.Begin();  // once only
    EXPECT_EQ(recording.errors(), 0);
  }
  EXPECT_EQ(Text(file), "{\"frame\":1}\n{\"frame\":2}\n");
}

TEST_F(Recording, ARunThatEndsBeforeBeginStillLeavesItsLines) {
  const fs::path file = root_ / "in.jsonl";
  std::ofstream(file) << "old";
  {
    RecordingFile recording(file);
    recording.Write("{\"frame\":1}");
  }
  EXPECT_EQ(Text(file), "{\"frame\":1}\n");
}

TEST_F(Recording, FailuresAreCountedAndWarnedOnceAndALinkIsNotOpened) {
  fs::create_symlink(root_ / "elsewhere", root_ / "link.jsonl");
  EXPECT_THROW(RecordingFile(root_ / "link.jsonl"), std::runtime_error);
  // The link dangles, so opening through it for writing would have created its target.
  EXPECT_FALSE(fs::exists(root_ / "elsewhere"));

  engine::log::Capture log;
  // This Linux device can be opened, but writes to it fail as if the disk were full.
  RecordingFile full("/dev/full");
  full.Begin();
  for (int i = 0; i < 3; ++i)
    full.Write("{\"frame\":1}");
  EXPECT_GE(full.errors(), 3);
  EXPECT_EQ(log.Texts(engine::log::Level::kWarn).size(), 1u);
}

}  // namespace
}  // namespace app
