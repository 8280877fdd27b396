/*
 * Exercises Storage and PlayerPrefs against real files in a temporary folder. Both keep
 * process-wide state, so the fixture points Storage at a fresh root and unloads the preferences
 * before each test, and unloads them again before deleting the folder. Tests then look at the disk
 * directly: contents, permission bits and the number of entries left behind. Unload followed by a
 * read stands in for a restart of the game.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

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
    // A run that was killed may have left this folder behind, and old files would upset the
    // existence checks and counts.
    fs::remove_all(root_);
    // Two levels below root_, neither of which exists yet, so the first use has to create the
    // parents too.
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
    // The inner block closes the stream, which flushes "hi" to disk before it is read back.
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

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Directory iteration skips only "." and "..", so a leftover temporary with a leading dot is
// counted too.
size_t FilesIn(const fs::path& dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// A write in place leaves a longer file's tail behind; ours must not.
TEST_F(StorageTest, AtomicWriteReplacesWholeFileKeepsModeLeavesNoTemporary) {
  const fs::path file = Storage::PersistentDataPath() / "save.dat";
  Storage::WriteAtomic(file, "a much longer first content");
  ::chmod(file.c_str(), 0640);
  Storage::WriteAtomic(file, "short");
  EXPECT_EQ(ReadAll(file), "short");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file-type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FilesIn(file.parent_path()), 1u);
}

// A file the player cannot read would reset the game at every later start.
TEST_F(StorageTest, AtomicWriteOverAnUnreadableFileMakesItTheOwnersAgain) {
  const fs::path file = Storage::PersistentDataPath() / "save.dat";
  Storage::WriteAtomic(file, "old");
  ::chmod(file.c_str(), 0040);
  Storage::WriteAtomic(file, "new");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The old mode 0040 gains the owner's read and write bits, 0600, and keeps the group's read bit:
  // 0640.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(StorageTest, AtomicWriteFailuresThrowNamingThePathAndLeaveTheOldFile) {
  const fs::path dir = Storage::PersistentDataPath();
  const fs::path file = dir / "save.dat";
  Storage::WriteAtomic(file, "kept");
  // A folder in the way of the rename: the write fails after the temporary file exists.
  fs::create_directories(dir / "blocked" / "child");
  try {
    Storage::WriteAtomic(dir / "blocked", "x");
    ADD_FAILURE() << "wrote over a folder";
  } catch (const std::system_error& e) {
    // The message has to hold the path the caller asked for, whichever step of the write failed.
    EXPECT_NE(std::string(e.what()).find((dir / "blocked").string()), std::string::npos);
  }
  // WriteAtomic does not create a missing parent folder.
  EXPECT_THROW(Storage::WriteAtomic(root_ / "nowhere" / "x.dat", "data"), std::system_error);
  EXPECT_EQ(ReadAll(file), "kept");
  // The two entries are save.dat and the "blocked" folder.
  EXPECT_EQ(FilesIn(dir), 2u) << "no temporary left";
}

TEST_F(StorageTest, TemporariesLeftByAKilledWriteGoAtTheFirstUseOfTheFolder) {
  const fs::path dir = root_ / "nested" / "data";
  // Made by hand, since asking Storage for the folder would already run the clean-up, before there
  // is anything to clean.
  fs::create_directories(dir);
  for (const char* name : {".gamesave.dat.a1B2c3", ".prefs.json.ZZZZZZ", ".gamesave.dat.notours",
                           "gamesave.dat", ".hidden"})
    std::ofstream(dir / name) << "x";
  log::Capture capture;
  EXPECT_EQ(Storage::PersistentDataPath(), dir);
  EXPECT_FALSE(fs::exists(dir / ".gamesave.dat.a1B2c3"));
  EXPECT_FALSE(fs::exists(dir / ".prefs.json.ZZZZZZ"));
  EXPECT_TRUE(fs::exists(dir / ".gamesave.dat.notours")) << "not six characters";
  EXPECT_TRUE(fs::exists(dir / "gamesave.dat"));
  // "hidden" is also six characters after a dot, but no file name stands before that dot, so it
  // does not count as a temporary.
  EXPECT_TRUE(fs::exists(dir / ".hidden"));
  // One info line for each of the two files removed.
  EXPECT_EQ(capture.Texts(log::Level::kInfo).size(), 2u);
}

TEST_F(StorageTest, ADataFolderThatIsAFileSaysSo) {
  fs::create_directories(root_ / "nested");
  std::ofstream(root_ / "nested" / "data") << "not a folder";
  try {
    (void)Storage::PersistentDataPath();
    ADD_FAILURE() << "used a file as the folder";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "the data folder " + (root_ / "nested" / "data").string() +
                                         " is a file, not a folder; nothing can be saved there");
  }
}

TEST_F(StorageTest, DefaultRootFollowsXdgThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied, because the pointer from getenv may not survive the setenv and unsetenv calls below.
  const std::string keep = oldXdg ? oldXdg : "";
  setenv("XDG_DATA_HOME", "/tmp/xdg-here", 1);
  EXPECT_EQ(Storage::DefaultRoot(), fs::path("/tmp/xdg-here/packwarden"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Storage::DefaultRoot(),
            fs::path(std::getenv("HOME")) / ".local" / "share" / "packwarden");
  // If the variable was not set at the start, the unsetenv above has already restored that state.
  if (oldXdg) setenv("XDG_DATA_HOME", keep.c_str(), 1);
}

TEST_F(StorageTest, PreferencesPersistAcrossRuns) {
  EXPECT_EQ(PlayerPrefs::GetInt("privacy_accepted", -1), -1);
  EXPECT_FALSE(PlayerPrefs::HasKey("privacy_accepted"));
  // No save call follows, so the value must have reached the disk by the time Unload returns.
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
  // The first read since SetUp loads the broken file; it logs the error and gives the caller's
  // fallback instead of throwing.
  EXPECT_EQ(PlayerPrefs::GetInt("x", 5), 5);
  EXPECT_EQ(capture.Texts(log::Level::kError).size(), 1u);
  PlayerPrefs::SetInt("x", 2);  // and the next write repairs the file
  PlayerPrefs::Unload();
  EXPECT_EQ(PlayerPrefs::GetInt("x"), 2);
}

}  // namespace
}  // namespace engine
