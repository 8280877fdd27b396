/*
 * Checks that reading a file returns its bytes unchanged and that a missing path or a folder
 * raises a system error, using a scratch folder made and removed around the test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
    // A crashed run may have left a folder under the same process id.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(FileTest, ReadsWholeFilesAndThrowsForWhatIsNoFile) {
  const fs::path save = dir_ / "gamesave.dat";
  const std::vector<std::uint8_t> bytes(70000, 0xAA);  // more than one read
  // The temporary stream closes with this statement, so all bytes are written before the read.
  std::ofstream(save, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(nrbf::ReadFileBytes(save), bytes);
  EXPECT_THROW(nrbf::ReadFileBytes(dir_ / "absent.dat"), std::system_error);
  EXPECT_THROW(nrbf::ReadFileBytes(dir_), std::system_error);
}

}  // namespace
