#include "engine/core/storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

fs::path Storage::DefaultRoot() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return fs::path(xdg) / "packwarden";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "packwarden";
  return fs::current_path() / "packwarden-data";
}

void Storage::SetRoot(fs::path root) {
  root_ = std::move(root);
  created_ = false;
}

const fs::path& Storage::PersistentDataPath() {
  if (root_.empty()) root_ = DefaultRoot();
  if (!created_) {
    std::error_code ec;
    fs::create_directories(root_, ec);
    if (ec || !fs::is_directory(root_))
      throw std::runtime_error("cannot create the data folder " + root_.string() + ": " +
                               (ec ? ec.message() : "not a folder"));
    created_ = true;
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

bool Storage::WriteAtomic(const fs::path& path, std::string_view content) {
  fs::path tmp = path;
  tmp += ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  const char* p = content.data();
  size_t left = content.size();
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      ok = errno == EINTR;
      continue;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::error_code ec;
    fs::remove(tmp, ec);
  }
  return ok;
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

PrefsState& Prefs() {
  PrefsState& state = State();
  if (!state.loaded) {
    state.loaded = true;
    state.values.clear();
    const fs::path path = Storage::PersistentDataPath() / kPrefsFile;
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
  const fs::path path = Storage::PersistentDataPath() / kPrefsFile;
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : state.values)
    doc[key] = value;
  if (!Storage::WriteAtomic(path, doc.dump(2) + "\n"))
    log::Error("cannot write player preferences to {}", path.string());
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
