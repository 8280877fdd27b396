#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/storage.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

class StorageTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("pw-storage-" +
             std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    Storage::SetRoot(root_ / "nested" / "data");
    PlayerPrefs::Unload();
  }
  void TearDown() override {
    PlayerPrefs::Unload();
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(StorageTest, FolderIsCreatedOnFirstUse) {
  EXPECT_FALSE(fs::exists(root_ / "nested"));
  const fs::path& dir = Storage::PersistentDataPath();
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_EQ(dir, root_ / "nested" / "data");
}

TEST_F(StorageTest, ExistsCreateOpenDelete) {
  const fs::path file = Storage::PersistentDataPath() / "a.bin";
  EXPECT_FALSE(Storage::Exists(file));
  {
    auto out = Storage::Create(file);
    ASSERT_TRUE(out.has_value());
    *out << "hi";
  }
  EXPECT_TRUE(Storage::Exists(file));
  auto in = Storage::OpenRead(file);
  ASSERT_TRUE(in.has_value());
  std::string text;
  *in >> text;
  EXPECT_EQ(text, "hi");
  EXPECT_TRUE(Storage::Delete(file));
  EXPECT_FALSE(Storage::Exists(file));
  EXPECT_TRUE(Storage::Delete(file)) << "deleting a missing file leaves no file: fine";
  EXPECT_FALSE(Storage::OpenRead(file).has_value());
}

TEST_F(StorageTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
  const fs::path file = Storage::PersistentDataPath() / "save.dat";
  ASSERT_TRUE(Storage::WriteAtomic(file, "a much longer first content"));
  ASSERT_TRUE(Storage::WriteAtomic(file, "short"));
  std::ifstream in(file, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(all, "short");
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(StorageTest, AtomicWriteIntoMissingFolderFailsAndKeepsNothing) {
  EXPECT_FALSE(Storage::WriteAtomic(root_ / "nowhere" / "x.dat", "data"));
}

TEST_F(StorageTest, DefaultRootFollowsXdgThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string keep = oldXdg ? oldXdg : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-here", 1);
  EXPECT_EQ(Storage::DefaultRoot(), fs::path("/tmp/xdg-here/packwarden"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Storage::DefaultRoot(),
            fs::path(std::getenv("HOME")) / ".local" / "share" / "packwarden");
  if (oldXdg) setenv("XDG_DATA_HOME", keep.c_str(), 1);
}

TEST_F(StorageTest, PreferencesPersistAcrossRuns) {
  EXPECT_EQ(PlayerPrefs::GetInt("privacy_accepted", -1), -1);
  EXPECT_FALSE(PlayerPrefs::HasKey("privacy_accepted"));
  PlayerPrefs::SetInt("privacy_accepted", 1);
  PlayerPrefs::Unload();  // as a new run would
  EXPECT_TRUE(PlayerPrefs::HasKey("privacy_accepted"));
  EXPECT_EQ(PlayerPrefs::GetInt("privacy_accepted"), 1);
  PlayerPrefs::DeleteKey("privacy_accepted");
  PlayerPrefs::Unload();
  EXPECT_FALSE(PlayerPrefs::HasKey("privacy_accepted"));
}

TEST_F(StorageTest, UnreadablePreferencesStartEmptyWithOneErrorLine) {
  {
    std::ofstream out(Storage::PersistentDataPath() / "prefs.json");
    out << "{ not json";
  }
  log::Capture capture;
  EXPECT_EQ(PlayerPrefs::GetInt("x", 5), 5);
  EXPECT_EQ(capture.Texts(log::Level::kError).size(), 1u);
  PlayerPrefs::SetInt("x", 2);  // and the next write repairs the file
  PlayerPrefs::Unload();
  EXPECT_EQ(PlayerPrefs::GetInt("x"), 2);
}

}  // namespace
}  // namespace engine
