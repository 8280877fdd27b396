#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "nrbf/file.h"

namespace {

namespace fs = std::filesystem;

class FileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("nrbf_file_test_" + std::to_string(::getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// A write in place leaves a longer file's tail behind; ours must not.
TEST_F(FileTest, ReplacesWholeFileKeepsModeLeavesNoTemporary) {
  const fs::path save = dir_ / "gamesave.dat";
  nrbf::WriteFileAtomically(save, std::vector<std::uint8_t>(1000, 0xAA));
  ::chmod(save.c_str(), 0640);
  const std::vector<std::uint8_t> shorter = {1, 2, 3};
  nrbf::WriteFileAtomically(save, shorter);

  EXPECT_EQ(nrbf::ReadFileBytes(save), shorter);
  struct stat st {};
  ASSERT_EQ(::stat(save.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(FileTest, FailuresThrowAndLeaveTheOldFile) {
  const fs::path save = dir_ / "gamesave.dat";
  nrbf::WriteFileAtomically(save, std::vector<std::uint8_t>{7});
  // A directory in the way of the rename: the write fails after the temporary file exists.
  const fs::path blocked = dir_ / "blocked";
  fs::create_directories(blocked / "child");
  EXPECT_THROW(nrbf::WriteFileAtomically(blocked, std::vector<std::uint8_t>{1}), std::system_error);
  EXPECT_THROW(nrbf::WriteFileAtomically(dir_ / "missing" / "x.dat", std::vector<std::uint8_t>{1}),
               std::system_error);
  EXPECT_THROW(nrbf::ReadFileBytes(dir_ / "absent.dat"), std::system_error);
  EXPECT_THROW(nrbf::ReadFileBytes(dir_), std::system_error);

  EXPECT_EQ(nrbf::ReadFileBytes(save), std::vector<std::uint8_t>{7});
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

}  // namespace
