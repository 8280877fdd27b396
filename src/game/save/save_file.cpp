// The save file on disk: its place in the data folder, writing and reading it whole, and setting
// an unreadable one aside for the player.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/core/storage.h"
#include "game/save/save_system.h"
#include "nrbf/file.h"
#include "nrbf/format.h"

namespace game {

std::filesystem::path SaveSystem::GetFilePath(std::string_view fileName) {
  return engine::Storage::PersistentDataPath() / fileName;
}

void SaveSystem::SaveObject(const nrbf::GameSave& save, std::string_view fileName) const {
  engine::Storage::WriteAtomic(GetFilePath(fileName), nrbf::WriteGameSave(save, library));
}

std::optional<nrbf::GameSave> SaveSystem::LoadObject(std::string_view fileName) {
  const std::filesystem::path path = GetFilePath(fileName);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) && !std::filesystem::is_symlink(path, ec))
    return std::nullopt;
  try {
    const auto bytes = engine::Storage::Read(path);
    if (!bytes) return std::nullopt;
    return nrbf::ReadGameSave(*bytes);
  } catch (const nrbf::FormatError& e) {
    throw std::runtime_error(std::string("not a readable save: ") + e.what());
  }
}

std::optional<std::filesystem::path> SaveSystem::SetAside(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  // A link in the save's place is the player's own: it is neither moved nor followed.
  if (std::error_code ec; fs::is_symlink(file, ec)) return std::nullopt;
  // UTC to the nanosecond, so that names sort in the order the files were set aside.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch() %
                                                                          std::chrono::seconds(1))
                         .count();
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[48];
  const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
  std::snprintf(stamp + length, sizeof stamp - length, ".%09lldZ", static_cast<long long>(nanos));
  const std::string prefix = file.filename().string() + ".unreadable-";
  fs::path aside = file.parent_path() / (prefix + stamp);
  std::error_code ec;
  for (int n = 1; fs::exists(aside, ec) || fs::is_symlink(aside, ec); ++n)
    aside = file.parent_path() / (prefix + stamp + "." + std::to_string(n));
  fs::rename(file, aside, ec);
  if (ec) return std::nullopt;
  // The player must be able to read it, whatever made the game fail to.
  fs::permissions(aside, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);

  // Only the newest few: a save that breaks at every start must not fill the disk.
  std::vector<fs::path> kept;
  for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().starts_with(prefix)) kept.push_back(it->path());
  std::sort(kept.begin(), kept.end(), std::greater<>());
  for (std::size_t i = kKeptUnreadable; i < kept.size(); ++i)
    fs::remove_all(kept[i], ec);
  return aside;
}

void SaveSystem::RemoveSaves(std::string_view fileName) {
  engine::Storage::Delete(GetFilePath(fileName));
}

}  // namespace game
