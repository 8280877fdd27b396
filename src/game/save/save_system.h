#pragma once
// The save game: the portal level, the hero's items, companion records, plain minions and gold,
// kept in "gamesave.dat" of the persistent data folder. Read once at start into the definitions,
// before any unit exists; written whenever the game loses focus.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "game/frame/ecs_startup.h"
#include "game/units/components.h"
#include "nrbf/game_save.h"

namespace game {

class FactorySystem;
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
  EcsStartup* core = nullptr;
  FactorySystem* _factorySystem = nullptr;
  /// Index 0 is the hero.
  ecs::Filter<ecs::Inc<PlayerComponent, UnitComponent>>* players = nullptr;
  /// Lists the hero's plain minions, companions left out.
  UnitSystem* _unitSystem = nullptr;

  /// The library name written into saves; Init reads it from the content's settings.
  std::string library{nrbf::kDefaultLibrary};

  void Inject(ecs::Injector& in) override;
  /// Reads the library setting, then Load(). A frame without a content folder loads nothing and
  /// never saves.
  void Init() override;

  /// Collects the state and writes "gamesave.dat". While no hero exists the hero part comes from
  /// the definitions as they are now: purse, items, companions, and the minions still to come. A
  /// write that fails leaves the previous file as it was, counts in saveErrors and logs one error
  /// line (the same failure again logs nothing more).
  void Save() override;
  /// Reads "gamesave.dat" and applies it to the definitions. Records whose id names no
  /// definition or companion record are skipped with one line each. A file that cannot be read
  /// or holds no readable save is moved aside (see SetAside) before anything new is written.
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

  /// Init ran with content.
  bool active_ = false;
  /// Why saves must not be written this run (an unreadable save that could not be moved aside).
  std::string blocked_;
  /// The last failure logged, so that one repeated every frame is logged once.
  std::string lastError_;
};

}  // namespace game
