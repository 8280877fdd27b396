/*
 * Exercises the persistent data folder, whole-file writes within it, the preferences kept in
 * prefs.json and the choice of the default folder. The fixture points Storage at a folder that
 * does not exist yet, below a temporary root; the first PersistentDataPath call creates it, takes
 * its lock and sweeps out leftover temporaries, so tests that need special contents put them there
 * before that call. Storage and PlayerPrefs hold state for the whole process, so the fixture sets
 * the root anew and unloads the preferences around each test. ForeignLock and Environment stand in
 * for a second run and for other surroundings.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/storage.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

class StorageTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string path =
        (fs::temp_directory_path() /
         ("pw-storage-" +
          std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".XXXXXX"))
            .string();
    ASSERT_NE(::mkdtemp(path.data()), nullptr);
    root_ = path;
    // Two missing levels below root_, so creating the folder must also make its parent, and
    // nothing exists until a test first uses it.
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

TEST_F(StorageTest, ExistsReadDelete) {
  const fs::path file = Storage::PersistentDataPath() / "a.bin";
  EXPECT_FALSE(Storage::Exists(file));
  EXPECT_FALSE(Storage::Read(file).has_value()) << "no file: nothing, not an error";
  Storage::WriteAtomic(file, "hi");
  EXPECT_TRUE(Storage::Exists(file));
  const auto bytes = Storage::Read(file);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "hi");
  EXPECT_TRUE(Storage::Delete(file));
  EXPECT_FALSE(Storage::Exists(file));
  EXPECT_TRUE(Storage::Delete(file)) << "deleting a missing file leaves no file: fine";
  // A missing file reads as nothing, but other failures throw, so a caller cannot take an
  // unreadable path for a first start.
  EXPECT_THROW((void)Storage::Read(file.parent_path()), std::system_error) << "a folder";
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Counts direct entries of any kind, folders and the lock file included, so the expected numbers
// below contain one for the lock.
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
  // A write that swaps in a new file would otherwise leave that new file's own mode, so 0640 shows
  // the old one was carried over.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FilesIn(file.parent_path()), 2u) << "the file and the lock";
}

// A file the player cannot read would reset the game at every later start.
TEST_F(StorageTest, AtomicWriteOverAnUnreadableFileMakesItTheOwnersAgain) {
  const fs::path file = Storage::PersistentDataPath() / "save.dat";
  Storage::WriteAtomic(file, "old");
  ::chmod(file.c_str(), 0040);
  Storage::WriteAtomic(file, "new");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The group's 0040 is kept and the owner's read and write, 0600, are added: 0040 | 0600 = 0640.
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
    EXPECT_NE(std::string(e.what()).find((dir / "blocked").string()), std::string::npos);
  }
  // WriteAtomic does not make missing folders: nowhere does not exist, so the write throws.
  EXPECT_THROW(Storage::WriteAtomic(root_ / "nowhere" / "x.dat", "data"), std::system_error);
  EXPECT_EQ(ReadAll(file), "kept");
  EXPECT_EQ(FilesIn(dir), 3u) << "the file, the folder and the lock: no temporary left";
}

// The clean-up at start takes only what a write of ours left behind; a --data-dir at a folder of
// the player's own files (a home folder) loses nothing.
TEST_F(StorageTest, OnlyTheGamesOwnTemporariesGoAtTheFirstUseOfTheFolder) {
  const fs::path dir = root_ / "nested" / "data";
  fs::create_directories(dir);
  const fs::path outside = root_ / "outside.txt";
  std::ofstream(outside) << "theirs";
  // Near misses of the pattern, among them dotted names with a six-character ending but no
  // packwarden- mark, a mark followed by seven letters, and a marked name without the leading dot.
  const char* kept[] = {".zshrc.backup",
                        ".gitconfig.backup",
                        ".env.secret",
                        ".thesis.draft1",
                        ".gamesave.dat.a1B2c3",
                        ".prefs.json.ZZZZZZ",
                        "gamesave.dat",
                        ".hidden",
                        ".gamesave.dat.packwarden-notours",
                        "x.packwarden-abc123"};
  for (const char* name : kept)
    std::ofstream(dir / name) << "x";
  const char* ours[] = {".gamesave.dat.packwarden-a1B2c3", ".prefs.json.packwarden-ZZZZZZ"};
  for (const char* name : ours)
    std::ofstream(dir / name) << "x";
  // A link with a temporary's name is not a file of ours either.
  fs::create_symlink(outside, dir / ".analytics.jsonl.packwarden-Ab12Cd");
  // Must open before the next line, since the sweep runs inside that first call. It logs one info
  // line per file removed, two here.
  log::Capture capture;
  EXPECT_EQ(Storage::PersistentDataPath(), dir);
  for (const char* name : kept)
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  for (const char* name : ours)
    EXPECT_FALSE(fs::exists(dir / name)) << name;
  EXPECT_TRUE(fs::is_symlink(dir / ".analytics.jsonl.packwarden-Ab12Cd"));
  EXPECT_EQ(ReadAll(outside), "theirs");
  EXPECT_EQ(capture.Texts(log::Level::kInfo).size(), 2u);
}

TEST(StorageNames, TemporariesAreDotNameDotPackwardenDashSixLettersOrDigits) {
  for (const char* name :
       {".gamesave.dat.packwarden-q1W2e3", ".prefs.json.packwarden-000000", ".a.packwarden-ZZZZZZ"})
    EXPECT_TRUE(Storage::IsTemporaryName(name)) << name;
  // In order, each breaks one rule: no name before the mark, no leading dot, five characters, a
  // character that is neither letter nor digit, no mark, and an underscore for the dash.
  for (const char* name : {".packwarden-q1W2e3", "gamesave.dat.packwarden-q1W2e3",
                           ".gamesave.dat.packwarden-q1W2e", ".gamesave.dat.packwarden-q1W2e!",
                           ".gamesave.dat.q1W2e3", ".gamesave.dat.packwarden_q1W2e3"})
    EXPECT_FALSE(Storage::IsTemporaryName(name)) << name;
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

// Sets environment variables for its life and puts back what was there.
class Environment {
 public:
  // Only the first Set of a name records the old value; a later one would save the test's own
  // value, and the destructor would put that back. A null value unsets the variable.
  void Set(const char* name, const char* value) {
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~Environment() {
    for (const auto& [name, value] : saved_)
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
  }

 private:
  // An empty optional means the variable was not set, which differs from one set to an empty
  // string.
  std::map<std::string, std::optional<std::string>> saved_;
};

// Asks for the home of the effective user without looking at HOME. The entry lies in storage that
// a later getpwuid may overwrite, so the path is copied out; no entry gives an empty path.
fs::path UserDatabaseHome() {
  const passwd* entry = ::getpwuid(::geteuid());
  return entry && entry->pw_dir ? fs::path(entry->pw_dir) : fs::path();
}

TEST(StorageDefaultRoot, AbsoluteXdgThenAbsoluteHomeThenTheUserDatabase) {
  const fs::path database = UserDatabaseHome();
  ASSERT_FALSE(database.empty()) << "this user has no home in the user database";
  const fs::path share = fs::path(".local") / "share" / "packwarden";
  struct Case {
    const char* xdg;
    const char* home;
    fs::path root;
  } cases[] = {
      {"/tmp/xdg-here", "/tmp/home-here", "/tmp/xdg-here/packwarden"},
      {nullptr, "/tmp/home-here", fs::path("/tmp/home-here") / share},
      {"", "/tmp/home-here", fs::path("/tmp/home-here") / share},
      // A relative XDG_DATA_HOME is ignored, as the base-directory rules say.
      {"relative/xdg", "/tmp/home-here", fs::path("/tmp/home-here") / share},
      // Without HOME the user database knows the home folder; a relative HOME is no home.
      {nullptr, nullptr, database / share},
      {nullptr, "", database / share},
      {"relative/xdg", "relative/home", database / share},
  };
  for (const Case& c : cases) {
    // Lives for one row: its destructor restores both variables before the next row sets its own.
    Environment env;
    env.Set("XDG_DATA_HOME", c.xdg);
    env.Set("HOME", c.home);
    EXPECT_EQ(Storage::DefaultRoot(), c.root) << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)")
                                              << " HOME=" << (c.home ? c.home : "(unset)");
  }
}

// Another copy of the game on the same folder, as this process sees it: an open file of the lock
// of its own.
class ForeignLock {
 public:
  // flock locks belong to the open file, not the process, so a separate open conflicts with the
  // lock Storage holds even within one process. An open that fails leaves -1, which TryLock
  // reports as false.
  explicit ForeignLock(const fs::path& dir)
      : fd_(::open((dir / Storage::kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {}
  ~ForeignLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A copy would close the same descriptor twice, and the second close could hit a file opened
  // since.
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;
  // LOCK_NB turns a held lock into an immediate false; without it the test would wait forever on a
  // lock held by its own process.
  bool TryLock() { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

 private:
  int fd_;
};

TEST_F(StorageTest, ASecondRunOnTheFolderStopsBeforeTouchingAnything) {
  const fs::path dir = root_ / "nested" / "data";
  fs::create_directories(dir);
  // Looks exactly like a leftover that the sweep removes, so it survives only if the lock is tried
  // before the sweep.
  std::ofstream(dir / ".gamesave.dat.packwarden-a1B2c3") << "the other copy's save, on its way";
  {
    ForeignLock other(dir);
    ASSERT_TRUE(other.TryLock());
    try {
      (void)Storage::PersistentDataPath();
      ADD_FAILURE() << "used a folder that another run holds";
    } catch (const DataFolderInUse& e) {
      EXPECT_EQ(std::string(e.what()), "the data folder " + dir.string() +
                                           " is in use by another copy of the game; close that "
                                           "one first");
    }
    EXPECT_TRUE(fs::exists(dir / ".gamesave.dat.packwarden-a1B2c3"))
        << "the other copy's temporary must survive";
    PlayerPrefs::SetInt("privacy_accepted", 1);  // the preferences keep away too
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));
  }
  // The other copy has ended: this run holds the folder now, and another cannot take it.
  EXPECT_EQ(Storage::PersistentDataPath(), dir);
  // The refusal was not remembered: once other is gone the same call succeeds, and now the sweep
  // runs and removes the temporary.
  EXPECT_FALSE(fs::exists(dir / ".gamesave.dat.packwarden-a1B2c3"));
  EXPECT_FALSE(ForeignLock(dir).TryLock());
  Storage::SetRoot(root_ / "elsewhere");  // lets go of the folder
  EXPECT_TRUE(ForeignLock(dir).TryLock());
}

// A link in the data folder is the player's: reads refuse it, writes leave it and what it points
// at exactly as they were.
TEST_F(StorageTest, LinksInTheDataFolderAreNeitherFollowedNorReplaced) {
  const fs::path dir = Storage::PersistentDataPath();
  const fs::path target = root_ / "elsewhere.txt";
  std::ofstream(target) << "not the game's";
  ::chmod(target.c_str(), 0444);
  const fs::path link = dir / "gamesave.dat";
  fs::create_symlink(target, link);
  // Exists answers false for the link although its target is there; a read then throws with the
  // reason instead of returning nothing.
  EXPECT_FALSE(Storage::Exists(link));
  try {
    (void)Storage::Read(link);
    ADD_FAILURE() << "read through a link";
  } catch (const std::system_error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read " + link.string() +
                                         ": it is a symbolic link, which the game neither "
                                         "follows nor replaces");
  }
  EXPECT_THROW(Storage::WriteAtomic(link, "new"), std::system_error);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadAll(target), "not the game's");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // A change of mode meant for the save but applied through the link would show here: the target
  // was set to 0444 above.
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(FilesIn(dir), 2u) << "the link and the lock, no temporary";
}

TEST_F(StorageTest, PreferencesThatAreALinkAreNeitherReadNorWrittenThrough) {
  const fs::path link = Storage::PersistentDataPath() / "prefs.json";
  const fs::path target = root_ / "their.json";
  std::ofstream(target) << R"({"privacy_accepted": 1})";
  fs::create_symlink(target, link);
  log::Capture capture;
  // This first question loads the preferences. The link is refused, which leaves them empty with
  // one error line, and SetInt below must leave both the link and its target alone.
  EXPECT_FALSE(PlayerPrefs::HasKey("privacy_accepted"));
  ASSERT_EQ(capture.Texts(log::Level::kError).size(), 1u);
  EXPECT_NE(capture.Texts(log::Level::kError)[0].find("symbolic link"), std::string::npos)
      << capture.Texts(log::Level::kError)[0];
  PlayerPrefs::SetInt("privacy_accepted", 2);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadAll(target), R"({"privacy_accepted": 1})");
}

TEST_F(StorageTest, PreferencesPersistAcrossRuns) {
  EXPECT_EQ(PlayerPrefs::GetInt("privacy_accepted", -1), -1);
  EXPECT_FALSE(PlayerPrefs::HasKey("privacy_accepted"));
  PlayerPrefs::SetInt("privacy_accepted", 1);
  // Drops the values held in memory, so the next question reads the file again and proves that
  // SetInt had written it without a separate save call.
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
  // Unparsable text counts as no preferences, so the caller's default of 5 comes back rather than
  // an exception.
  EXPECT_EQ(PlayerPrefs::GetInt("x", 5), 5);
  EXPECT_EQ(capture.Texts(log::Level::kError).size(), 1u);
  PlayerPrefs::SetInt("x", 2);  // and the next write repairs the file
  PlayerPrefs::Unload();
  EXPECT_EQ(PlayerPrefs::GetInt("x"), 2);
}

}  // namespace
}  // namespace engine
