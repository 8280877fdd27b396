#pragma once
// The persistent data folder (saves, preferences, analytics) and file operations within it.
// The folder is chosen once at start: --data-dir, else $XDG_DATA_HOME/packwarden, else
// ~/.local/share/packwarden; in the browser /data, kept in IndexedDB. It is created on first use.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Storage {
 public:
  /// The folder that an explicit choice (or the environment) names; does not create it.
  static std::filesystem::path DefaultRoot();
  /// Chooses the folder for the run; an empty path means the default.
  static void SetRoot(std::filesystem::path root);
  /// The folder, created if it does not exist yet. Throws std::runtime_error naming the folder
  /// when it cannot be created or is not a folder.
  static const std::filesystem::path& PersistentDataPath();

  static bool Exists(const std::filesystem::path& path);
  /// Opens an existing file for reading; nothing when it cannot be opened.
  static std::optional<std::ifstream> OpenRead(const std::filesystem::path& path);
  /// Creates (or truncates) a file for writing; nothing when it cannot be created.
  static std::optional<std::ofstream> Create(const std::filesystem::path& path);
  /// Deletes the file if it exists; true when no file is left there.
  static bool Delete(const std::filesystem::path& path);
  /// The one way the game writes a whole file (the save, preferences, the report): the content
  /// goes to a temporary ".NAME.XXXXXX" beside `path`, is flushed to disk, renamed over `path`,
  /// and the folder is flushed too, so a crash, a kill or a full disk at any moment leaves the
  /// old file or the new one, whole. An existing file's mode is kept, readable and writable by
  /// its owner. Throws std::system_error naming the path; the old file is then untouched and the
  /// temporary gone.
  static void WriteAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
  static void WriteAtomic(const std::filesystem::path& path, std::string_view text);
  /// True for the name of a temporary file that WriteAtomic makes.
  static bool IsTemporaryName(std::string_view fileName);
  /// Removes the temporary files that a write cut short by a kill or a crash left in `folder`;
  /// one line each. The number removed.
  static int RemoveStaleTemporaries(const std::filesystem::path& folder);

 private:
  static inline std::filesystem::path root_;
  static inline bool created_ = false;
};

/// Integer player preferences, kept as JSON in "prefs.json" of the data folder. Every write is
/// saved at once, so a preference survives a crash.
class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  /// Forgets what was read, so the next access reads the file again (a new run, or tests).
  static void Unload();
};

}  // namespace engine
