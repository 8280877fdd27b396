#include "engine/core/storage.h"

#include <fcntl.h>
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

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

#ifdef __EMSCRIPTEN__
// The page mounts IndexedDB here before the game starts (web/pre.js) and copies it back to
// IndexedDB when asked: a browser keeps nothing else between visits.
constexpr const char* kWebDataFolder = "/data";

// Asks the page to store a file just written in IndexedDB, then to copy the whole data folder
// there (writes that come while a copy runs are taken by one more copy after it).
EM_JS(void, PackwardenStoreData, (const char* path), {
  if (Module["packwardenStoreFile"]) Module["packwardenStoreFile"](UTF8ToString(path));
  if (Module["packwardenSyncData"]) Module["packwardenSyncData"]();
});
#endif

fs::path Storage::DefaultRoot() {
#ifdef __EMSCRIPTEN__
  return kWebDataFolder;
#else
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return fs::path(xdg) / "packwarden";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "packwarden";
  return fs::current_path() / "packwarden-data";
#endif
}

void Storage::SetRoot(fs::path root) {
  root_ = std::move(root);
  created_ = false;
}

const fs::path& Storage::PersistentDataPath() {
  if (root_.empty()) root_ = DefaultRoot();
  if (!created_) {
    std::error_code ec;
    if (fs::exists(root_, ec) && !fs::is_directory(root_, ec))
      throw std::runtime_error("the data folder " + root_.string() +
                               " is a file, not a folder; nothing can be saved there");
    fs::create_directories(root_, ec);
    if (ec || !fs::is_directory(root_))
      throw std::runtime_error("cannot create the data folder " + root_.string() + ": " +
                               (ec ? ec.message() : "not a folder"));
    created_ = true;
    RemoveStaleTemporaries(root_);
  }
  return root_;
}

bool Storage::Exists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

std::optional<std::ifstream> Storage::OpenRead(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return in;
}

std::optional<std::ofstream> Storage::Create(const fs::path& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return std::nullopt;
  return out;
}

bool Storage::Delete(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  return !fs::exists(path, ec);
}

namespace {

[[noreturn]] void Throw(const std::string& what, const fs::path& path, int err) {
  throw std::system_error(err, std::generic_category(), what + " " + path.string());
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  [[nodiscard]] int get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace

void Storage::WriteAtomic(const fs::path& path, std::span<const std::uint8_t> bytes) {
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // Appended rather than "." + name: GCC 12 at -O3 takes the prepend for an overlapping copy.
  std::string name = ".";
  name += path.filename().string();
  name += ".XXXXXX";
  std::string tmpl = (dir / name).string();
  Fd fd(::mkstemp(tmpl.data()));
  if (fd.get() < 0) Throw("cannot create a temporary file for", path, errno);
  const fs::path tmp = tmpl;
  auto fail = [&](const char* what, int err) {
    ::unlink(tmp.c_str());
    Throw(what, path, err);
  };

  // mkstemp makes the file private; keep the mode an existing file had, else the usual one. The
  // owner must always be able to read it back, or every later start would lose it.
  struct stat st {};
  const mode_t mode =
      ::stat(path.c_str(), &st) == 0 ? ((st.st_mode & 07777) | S_IRUSR | S_IWUSR) : 0644;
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
  Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.get() >= 0) ::fsync(dirFd.get());
#ifdef __EMSCRIPTEN__
  // In the browser the file is only in memory until it reaches IndexedDB: a phone may close the
  // tab at any moment.
  PackwardenStoreData(path.c_str());
#endif
}

void Storage::WriteAtomic(const fs::path& path, std::string_view text) {
  WriteAtomic(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

bool Storage::IsTemporaryName(std::string_view name) {
  // ".NAME.XXXXXX", the six characters being mkstemp's letters and digits.
  constexpr std::size_t kSuffix = 6;
  if (name.size() < kSuffix + 3 || name.front() != '.' || name[name.size() - kSuffix - 1] != '.')
    return false;
  return std::all_of(name.end() - kSuffix, name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

int Storage::RemoveStaleTemporaries(const fs::path& folder) {
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsTemporaryName(name) || !it->is_regular_file(ec)) continue;
    if (fs::remove(it->path(), ec)) {
      ++removed;
      log::Info("removed {}, left by a write that was cut short", it->path().string());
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
    if (auto in = Storage::OpenRead(path)) {
      const auto doc = nlohmann::json::parse(*in, nullptr, false);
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
  State().loaded = false;
}

}  // namespace engine
