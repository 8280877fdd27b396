#pragma once
// The save game: the portal level, the hero's items, companion records, plain minions and gold,
// kept in "gamesave.dat" of the persistent data folder. Read once at start into the definitions,
// before any unit exists; written whenever the game loses focus, and while it plays: when a
// dungeon starts or ends and once a minute, so that a game killed loses at most that minute.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "game/frame/ecs_startup.h"
#include "game/frame/scene_component.h"
#include "game/units/components.h"
#include "nrbf/game_save.h"

namespace game {

class SceneRefs;

class FactorySystem;
class Level;
class LevelSystem;
class UnitSystem;
class ItemSo;
class UnitSo;

// The save records made from definitions, and written back into them.
/// id ← the definition's name; level, equipped and sold ← the definition's.
[[nodiscard]] nrbf::ItemSave ItemSaveOf(const ItemSo& so);
/// Writes level, equipped and sold into the definition.
void SetToSo(const nrbf::ItemSave& record, ItemSo& so);
/// id ← the definition's name; level, kills and equipped ← the definition's.
[[nodiscard]] nrbf::GermonSave GermonSaveOf(const UnitSo& so);
/// Writes level, kills and equipped into the definition.
void SetToSo(const nrbf::GermonSave& record, UnitSo& so);
/// id ← the definition's name, level ← its level.
[[nodiscard]] nrbf::MobSave MobSaveOf(const UnitSo& so);

/// The library name that saves are written under: "save_library" of the content's
/// "settings.json"; the default when the file or the key is missing. Throws engine::ContentError
/// naming the file and the key when the file is not JSON or the value is not a non-empty string.
[[nodiscard]] std::string ReadSaveLibrary(const std::filesystem::path& contentFolder);

class SaveSystem : public ecs::System, public Saver {
 public:
  static constexpr std::string_view FILE_NAME = "gamesave.dat";

  // Injected.
  SceneRefs* core = nullptr;
  FactorySystem* _factorySystem = nullptr;
  /// Index 0 is the hero.
  ecs::Filter<ecs::Inc<PlayerComponent, UnitComponent>>* players = nullptr;
  /// Lists the hero's plain minions, companions left out.
  UnitSystem* _unitSystem = nullptr;
  /// Its death flow tells whether the hero lies dead in a dungeon.
  LevelSystem* _levelSystem = nullptr;
  /// The dungeons, watched for their start and their end.
  ecs::Filter<ecs::Inc<SceneComponent<Level>>>* levels = nullptr;

  /// Seconds of play, counted on the game's own clock, after which the game saves again.
  static constexpr double kPlaySaveSeconds = 60;

  /// The library name written into saves; Init reads it from the content's settings.
  std::string library{nrbf::kDefaultLibrary};

  void Inject(ecs::Injector& in) override;
  /// Reads the library setting, then Load(). A frame without a content folder loads nothing and
  /// never saves.
  void Init() override;
  /// Saves when a dungeon has started or ended since the last frame, and when kPlaySaveSeconds
  /// have passed since the last save of any kind.
  void Run() override;

  /// Collects the state and writes "gamesave.dat". While no hero exists the hero part comes from
  /// the definitions as they are now: purse, items, companions, and the minions still to come.
  /// The minions queued for the hero's next update are saved with those that follow him. While
  /// the hero lies dead in a dungeon, the portal level is the one his way home leaves, since a
  /// restart is at home. Records that the loaded save held for ids this build lacks are written
  /// back as they were. A write that fails leaves the previous file as it was, counts in
  /// saveErrors and logs one error line (the same failure again logs nothing more).
  void Save() override;
  /// Reads "gamesave.dat" and applies it to the definitions. Records whose id names no
  /// definition or companion record are kept for the next save, with one warning naming them.
  /// Levels below the least are raised to it, and minions beyond the most a hero leads are left
  /// out, each with one warning. A file that cannot be read or holds no readable save is moved
  /// aside (see SetAside) before anything new is written.
  void Load();

  /// Moves an unreadable save to "NAME.unreadable-<UTC time>" beside it, where the player can
  /// still look at it with packwarden-save, and keeps the kKeptUnreadable newest such files.
  /// The new name, or nothing when it cannot be moved.
  static std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file);
  static constexpr int kKeptUnreadable = 3;

  /// Saves that could not be written in this run.
  int saveErrors = 0;

  /// The persistent data folder joined with `fileName`.
  [[nodiscard]] static std::filesystem::path GetFilePath(std::string_view fileName);
  [[nodiscard]] static std::filesystem::path GetFilePath() { return GetFilePath(FILE_NAME); }

  /// Replaces the file with `save` as one message, crash-safely: the old file stays whole until
  /// the new one is on disk. Throws std::system_error when it cannot be written.
  void SaveObject(const nrbf::GameSave& save, std::string_view fileName) const;
  /// The save in the file; nothing when there is no file. Throws std::runtime_error saying why
  /// for a file that cannot be read or holds no readable save.
  [[nodiscard]] static std::optional<nrbf::GameSave> LoadObject(std::string_view fileName);

  /// Deletes the file if it exists. Nothing in the game calls these.
  static void RemoveSaves(std::string_view fileName);
  static void RemoveSaves() { RemoveSaves(FILE_NAME); }

 private:
  [[nodiscard]] nrbf::PlayerSave CollectHero(Unit& hero) const;
  [[nodiscard]] nrbf::PlayerSave CollectDefinitions() const;
  void Apply(const nrbf::PlayerSave& part);
  /// The level a save stores: the portal level, or while the hero lies dead in a dungeon, the
  /// level that going home gives.
  [[nodiscard]] int SavedPortalLevel() const;
  /// No hero, and the death flow runs: the two seconds after his fall or the death window.
  [[nodiscard]] bool HeroDownInDungeon() const;

  /// Records of the loaded save whose ids this build lacks, written back by every save.
  nrbf::PlayerSave foreign_;
  /// The dungeons in play at the last run, and this run's (kept to spare a list every frame).
  std::vector<ecs::Entity> inPlay_, inPlayNow_;
  /// Seconds of frames since the last save, on the game's fixed step whatever the time scale: a
  /// window that stops the game is still play, and the count is the same in every run.
  double sinceSave_ = 0;

  /// Init ran with content.
  bool active_ = false;
  /// Why saves must not be written this run (an unreadable save that could not be moved aside).
  std::string blocked_;
  /// The last failure logged, so that one repeated every frame is logged once.
  std::string lastError_;
};

}  // namespace game
