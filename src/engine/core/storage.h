#pragma once
// The persistent data folder (saves, preferences, analytics) and file operations within it.
// The folder is chosen once at start: --data-dir, else $XDG_DATA_HOME/packwarden, else
// ~/.local/share/packwarden. It is created on first use.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace engine {

class Storage {
 public:
  /// The folder that an explicit choice (or the environment) names; does not create it.
  static std::filesystem::path DefaultRoot();
  /// Chooses the folder for the run; an empty path means the default.
  static void SetRoot(std::filesystem::path root);
  /// The folder, created if it does not exist yet. Throws std::runtime_error naming the folder
  /// when it cannot be created.
  static const std::filesystem::path& PersistentDataPath();

  static bool Exists(const std::filesystem::path& path);
  /// Opens an existing file for reading; nothing when it cannot be opened.
  static std::optional<std::ifstream> OpenRead(const std::filesystem::path& path);
  /// Creates (or truncates) a file for writing; nothing when it cannot be created.
  static std::optional<std::ofstream> Create(const std::filesystem::path& path);
  /// Deletes the file if it exists; true when no file is left there.
  static bool Delete(const std::filesystem::path& path);
  /// Writes the whole content to a temporary file beside `path`, flushes it to disk and renames
  /// it over `path`, so a crash or a full disk never leaves a half-written file. False on failure
  /// (the old file is then untouched).
  static bool WriteAtomic(const std::filesystem::path& path, std::string_view content);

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
