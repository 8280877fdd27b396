#pragma once
// The persistent data folder (saves, preferences, analytics) and file operations within it.
// The folder is chosen once at start: --data-dir, else $XDG_DATA_HOME/packwarden, else
// ~/.local/share/packwarden; in the browser /data, kept in IndexedDB. It is created on first use.
// One run of the game holds it at a time. The game only reads and writes plain files there: a
// symbolic link is neither followed nor replaced, and only its own temporaries are ever removed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Another run of the game holds the data folder (a second copy started by a double click).
class DataFolderInUse : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Storage {
 public:
  /// The folder that the environment names; does not create it. Empty when there is none (no
  /// home folder at all).
  static std::filesystem::path DefaultRoot();
  /// Chooses the folder for the run; an empty path means the default. Lets go of the folder
  /// held before.
  static void SetRoot(std::filesystem::path root);
  /// The folder, created if it does not exist yet and held for this run by a lock on kLockFile,
  /// which the system lets go of when the process ends, however it ends; then the temporaries
  /// of writes cut short are removed. Throws DataFolderInUse when another run holds it, and
  /// std::runtime_error naming the folder when it cannot be created or is not a folder.
  static const std::filesystem::path& PersistentDataPath();
  static constexpr const char* kLockFile = "packwarden.lock";

  static bool Exists(const std::filesystem::path& path);
  /// The whole content of a plain file; nothing when there is no file. Throws std::system_error
  /// naming the path when it cannot be read, is a symbolic link or is not a plain file.
  static std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& path);
  /// Deletes the file if it exists; true when no file is left there.
  static bool Delete(const std::filesystem::path& path);
  /// The one way the game writes a whole file (the save, preferences, the report, screenshots):
  /// the content goes to a temporary ".NAME.packwarden-XXXXXX" beside `path`, is flushed to
  /// disk, renamed over `path`, and the folder is flushed too, so a crash, a kill or a full disk
  /// at any moment leaves the old file or the new one, whole. An existing file's mode is kept,
  /// readable and writable by its owner. Throws std::system_error naming the path (also when
  /// `path` is a symbolic link, which is left as it is); the old file is then untouched and the
  /// temporary gone.
  static void WriteAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
  static void WriteAtomic(const std::filesystem::path& path, std::string_view text);
  /// True for the name of a temporary file that WriteAtomic makes.
  static bool IsTemporaryName(std::string_view fileName);
  /// Removes the temporary files that a write cut short by a kill or a crash left in `folder`
  /// (plain files of the user's own with a temporary's name); one line each. The number removed.
  static int RemoveStaleTemporaries(const std::filesystem::path& folder);

 private:
  static void Hold(const std::filesystem::path& folder);
  static void LetGo();

  static inline std::filesystem::path root_;
  static inline bool created_ = false;
  static inline int lockFd_ = -1;  // the open lock file while the folder is held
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
