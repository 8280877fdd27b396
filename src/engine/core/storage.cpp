#include "engine/core/storage.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "posix/file_io.h"
#include "posix/unique_fd.h"

namespace engine {
namespace fs = std::filesystem;

#ifdef __EMSCRIPTEN__
// The page mounts IndexedDB here before the game starts (web/pre.js) and copies it back to
// IndexedDB when asked: a browser keeps nothing else between visits.
constexpr const char* kWebDataFolder = "/data";

// Asks the page to copy what changed in the data folder, the file just written with it, to
// IndexedDB.
EM_JS(void, PackwardenStoreData, (), {
  if (Module["packwardenSyncData"]) Module["packwardenSyncData"]();
});
#endif

namespace {

using posix::ThrowErrno;
using posix::UniqueFd;

// The reason the game gives for leaving a symbolic link in its data folder alone.
class LinkCategory : public std::error_category {
 public:
  [[nodiscard]] const char* name() const noexcept override { return "packwarden storage"; }
  [[nodiscard]] std::string message(int) const override {
    return "it is a symbolic link, which the game neither follows nor replaces";
  }
};

[[noreturn]] void ThrowLink(const std::string& what, const fs::path& path) {
  static const LinkCategory category;
  throw std::system_error(ELOOP, category, what + " " + path.string());
}

#ifndef __EMSCRIPTEN__
// An absolute path from the environment, or nothing: the base-directory rules say a relative
// one is to be ignored, and a relative HOME would put the save wherever the game was started.
std::optional<fs::path> AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0' || value[0] != '/') return std::nullopt;
  return fs::path(value);
}

// $HOME, else the home that the user database gives (HOME is unset under some service
// managers and sudo set-ups).
std::optional<fs::path> HomeFolder() {
  if (auto home = AbsoluteEnv("HOME")) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') return std::nullopt;
  return fs::path(found->pw_dir);
}
#endif

}  // namespace

fs::path Storage::DefaultRoot() {
#ifdef __EMSCRIPTEN__
  return kWebDataFolder;
#else
  if (auto xdg = AbsoluteEnv("XDG_DATA_HOME")) return *xdg / "packwarden";
  if (auto home = HomeFolder()) return *home / ".local" / "share" / "packwarden";
  return {};
#endif
}

void Storage::SetRoot(fs::path root) {
  LetGo();
  root_ = std::move(root);
  created_ = false;
}

const fs::path& Storage::PersistentDataPath() {
  if (root_.empty()) root_ = DefaultRoot();
  if (!created_) {
    if (root_.empty())
      throw std::runtime_error(
          "no data folder: HOME is not set and the user database gives no home folder; choose "
          "one with --data-dir");
    std::error_code ec;
    if (fs::exists(root_, ec) && !fs::is_directory(root_, ec))
      throw std::runtime_error("the data folder " + root_.string() +
                               " is a file, not a folder; nothing can be saved there");
    fs::create_directories(root_, ec);
    if (ec || !fs::is_directory(root_))
      throw std::runtime_error("cannot create the data folder " + root_.string() + ": " +
                               (ec ? ec.message() : "not a folder"));
    // Held before anything in it is touched: the clean-up below would take the temporary of a
    // save that another copy is flushing at this moment.
    Hold(root_);
    created_ = true;
    RemoveStaleTemporaries(root_);
  }
  return root_;
}

void Storage::Hold(const fs::path& folder) {
  if (lockFd_ >= 0) return;
  const fs::path file = folder / kLockFile;
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
  // A folder that cannot be written to can still be read from; nobody can save there anyway.
  if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(file.c_str(), O_RDONLY | kFlags);
  if (fd < 0) {
    if (errno == EACCES || errno == EROFS) return;
    const int err = errno;
    if (err == ELOOP) ThrowLink("cannot lock the data folder with", file);
    ThrowErrno("cannot lock the data folder with", file, err);
  }
  UniqueFd lock(fd);
  // flock, not fcntl: its lock belongs to this open file, so it holds however many other files
  // of the folder the process opens and closes.
  while (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK)
      throw DataFolderInUse("the data folder " + folder.string() +
                            " is in use by another copy of the game; close that one first");
    ThrowErrno("cannot lock the data folder with", file, errno);
  }
  lockFd_ = lock.Release();
}

void Storage::LetGo() {
  if (lockFd_ >= 0) ::close(lockFd_);  // closing the file lets go of its lock
  lockFd_ = -1;
}

bool Storage::Exists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(path, ec));
}

std::optional<std::vector<std::uint8_t>> Storage::Read(const fs::path& path) {
  // Non-blocking, so that a pipe in the file's place cannot hang the start; a plain file reads
  // the same either way.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    if (errno == ELOOP) ThrowLink("cannot read", path);
    ThrowErrno("cannot read", path, errno);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) ThrowErrno("cannot read", path, errno);
  if (!S_ISREG(st.st_mode)) ThrowErrno("cannot read", path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  std::vector<std::uint8_t> out;
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  if (const int err = posix::ReadToEnd(fd.get(), out); err != 0)
    ThrowErrno("cannot read", path, err);
  return out;
}

bool Storage::Delete(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  return !fs::exists(fs::symlink_status(path, ec));
}

namespace {
constexpr std::string_view kTemporaryMark = ".packwarden-";
constexpr std::size_t kTemporaryLetters = 6;  // mkstemp's XXXXXX
}  // namespace

void Storage::WriteAtomic(const fs::path& path, std::span<const std::uint8_t> bytes) {
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // The rename would put a plain file in the link's place: whatever the player linked there is
  // theirs, so it stays as it is.
  struct stat st {};
  const bool existed = ::lstat(path.c_str(), &st) == 0;
  if (existed && S_ISLNK(st.st_mode)) ThrowLink("cannot replace", path);

  // Appended rather than "." + name: GCC 12 at -O3 takes the prepend for an overlapping copy.
  std::string name = ".";
  name += path.filename().string();
  name += kTemporaryMark;
  name += "XXXXXX";
  std::string tmpl = (dir / name).string();
  UniqueFd fd(::mkstemp(tmpl.data()));
  if (fd.get() < 0) ThrowErrno("cannot create a temporary file for", path, errno);
  const fs::path tmp = tmpl;
  auto fail = [&](const char* what, int err) {
    ::unlink(tmp.c_str());
    ThrowErrno(what, path, err);
  };

  // mkstemp makes the file private; keep the mode an existing file had, else the usual one. The
  // owner must always be able to read it back, or every later start would lose it.
  const mode_t mode =
      existed && S_ISREG(st.st_mode) ? ((st.st_mode & 07777) | S_IRUSR | S_IWUSR) : 0644;
  if (::fchmod(fd.get(), mode) != 0) fail("cannot set the mode of", errno);

  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0) fail("cannot flush", errno);
  if (::close(fd.Release()) != 0) fail("cannot close", errno);
  if (::rename(tmp.c_str(), path.c_str()) != 0) fail("cannot replace", errno);

  // Make the rename itself durable; a failure here no longer risks the data, so it is ignored.
  UniqueFd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.get() >= 0) ::fsync(dirFd.get());
#ifdef __EMSCRIPTEN__
  // In the browser the file is only in memory until it reaches IndexedDB: a phone may close the
  // tab at any moment.
  PackwardenStoreData();
#endif
}

void Storage::WriteAtomic(const fs::path& path, std::string_view text) {
  WriteAtomic(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

bool Storage::IsTemporaryName(std::string_view name) {
  // ".NAME.packwarden-XXXXXX", the six characters being mkstemp's letters and digits: a name no
  // file of anyone else's has by chance.
  const std::size_t tail = kTemporaryMark.size() + kTemporaryLetters;
  if (name.size() < tail + 2 || name.front() != '.') return false;
  if (name.substr(name.size() - tail, kTemporaryMark.size()) != kTemporaryMark) return false;
  return std::all_of(name.end() - kTemporaryLetters, name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

int Storage::RemoveStaleTemporaries(const fs::path& folder) {
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (!IsTemporaryName(path.filename().string())) continue;
    // Only a plain file of this user's, as mkstemp made it; a link or anyone else's file stays.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    if (::unlink(path.c_str()) == 0) {
      ++removed;
      log::Info("removed {}, left by a write that was cut short", path.string());
    }
  }
  return removed;
}

namespace {

constexpr const char* kPrefsFile = "prefs.json";

struct PrefsState {
  bool loaded = false;
  std::map<std::string, int> values;
};

PrefsState& State() {
  static PrefsState state;
  return state;
}

// The data folder, or nothing when it cannot be used: the game still plays, and the save system
// tells the player why, once.
std::optional<fs::path> DataFolder() {
  try {
    return Storage::PersistentDataPath();
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

PrefsState& Prefs() {
  PrefsState& state = State();
  if (!state.loaded) {
    state.loaded = true;
    state.values.clear();
    std::optional<fs::path> folder = DataFolder();
    if (!folder) return state;  // the preferences live for this run only
    const fs::path path = *folder / kPrefsFile;
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
      bytes = Storage::Read(path);
    } catch (const std::system_error& e) {
      log::Error("player preferences not read: {}; starting with none", e.what());
    }
    if (bytes) {
      const auto doc = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
      if (!doc.is_object()) {
        log::Error("player preferences in {} are unreadable; starting with none", path.string());
      } else {
        for (const auto& [key, value] : doc.items())
          if (value.is_number_integer()) state.values[key] = value.get<int>();
      }
    }
  }
  return state;
}

void StorePrefs(const PrefsState& state) {
  const std::optional<fs::path> folder = DataFolder();
  if (!folder) return;
  const fs::path path = *folder / kPrefsFile;
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : state.values)
    doc[key] = value;
  try {
    Storage::WriteAtomic(path, doc.dump(2) + "\n");
  } catch (const std::system_error& e) {
    log::Error("player preferences not written: {}", e.what());
  }
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  const auto& values = Prefs().values;
  auto it = values.find(key);
  return it == values.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  auto& state = Prefs();
  state.values[key] = value;
  StorePrefs(state);
}

bool PlayerPrefs::HasKey(const std::string& key) {
  return Prefs().values.count(key) != 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  auto& state = Prefs();
  if (state.values.erase(key) != 0) StorePrefs(state);
}

void PlayerPrefs::Unload() {
  // The old values stay in the map until the next access, when Prefs clears and reloads it.
  State().loaded = false;
}

}  // namespace engine
