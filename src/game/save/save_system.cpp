#include "game/save/save_system.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/core/content_error.h"
#include "engine/core/content_json.h"
#include "engine/core/log.h"
#include "engine/core/storage.h"
#include "engine/core/time.h"
#include "game/combat/unit_system.h"
#include "game/factory/factory_system.h"
#include "game/interface/lose_window.h"
#include "game/interface/scene_refs.h"
#include "game/units/definitions.h"
#include "game/units/unit.h"
#include "game/world/level.h"
#include "game/world/level_system.h"
#include "nrbf/file.h"
#include "nrbf/format.h"

namespace game {
namespace {

constexpr const char* kSettingsFile = "settings.json";
constexpr const char* kLibraryKey = "save_library";

std::int32_t Gold(const Wallet& wallet) {
  const std::int32_t* gold = wallet.dict.Find(WalletId::gold);
  return gold != nullptr ? *gold : 0;
}

// Entries of a list that may itself be null, with null entries left out.
template <class T, class F>
void ForEachRecord(const nrbf::SaveList<T>& list, const char* what, F&& apply) {
  if (!list) return;
  for (const std::optional<T>& record : *list) {
    if (!record || !record->id) {
      engine::log::Info("load: skipped a record without an id in the {} list", what);
      continue;
    }
    apply(*record);
  }
}

// The lowest level of each kind of record: an item has at least level 1, a companion record 0
// (a kind not yet unlocked), the portal 1.
constexpr std::int32_t kLeastItemLevel = 1;
constexpr std::int32_t kLeastGermonLevel = 0;
constexpr std::int32_t kLeastPortalLevel = 1;
// What a death in a dungeon costs on the way home.
constexpr std::int32_t kHomePenalty = 5;
// How many entries a warning names before it only counts the rest.
constexpr std::size_t kNamedInWarning = 10;

// "a, b, c and 7 more".
std::string Listed(const std::vector<std::string>& entries) {
  std::string text;
  const std::size_t named = std::min(entries.size(), kNamedInWarning);
  for (std::size_t i = 0; i < named; ++i)
    text += (i == 0 ? "" : ", ") + entries[i];
  if (entries.size() > named) text += " and " + std::to_string(entries.size() - named) + " more";
  return text;
}

// Notes on what a load changed or kept aside, each said in one warning at the end.
struct LoadNotes {
  std::vector<std::string> foreign;  // records of ids this build lacks
  std::vector<std::string> raised;   // levels below the least
  std::size_t minionsDropped = 0;

  void Raise(std::int32_t& level, std::int32_t least, const std::string& what) {
    if (level >= least) return;
    raised.push_back(what + " " + std::to_string(level) + " -> " + std::to_string(least));
    level = least;
  }
  void Tell(std::size_t minionsKept) const {
    if (!foreign.empty())
      engine::log::Warn(
          "load: {} record(s) of ids this build does not know are kept as they are for the next "
          "save: {}",
          foreign.size(), Listed(foreign));
    if (!raised.empty())
      engine::log::Warn("load: level(s) below the least raised to it: {}", Listed(raised));
    if (minionsDropped > 0)
      engine::log::Warn(
          "load: the save holds {} minions, more than the {} a hero leads; the last {} are left "
          "out",
          minionsKept + minionsDropped, Unit::DefaultMaxMons, minionsDropped);
  }
};

std::string Quoted(const char* what, const std::string& id) {
  return std::string(what) + " \"" + id + "\"";
}

// The records of `from` appended to `to`, as they were.
template <class T>
void Append(nrbf::SaveList<T>& to, const nrbf::SaveList<T>& from) {
  if (!from || from->empty()) return;
  if (!to) to.emplace();
  to->insert(to->end(), from->begin(), from->end());
}

}  // namespace

// ---- records ----

nrbf::ItemSave ItemSaveOf(const ItemSo& so) {
  return {.id = so.name, .level = so.level, .equipped = so.equipped, .sold = so.sold};
}

void SetToSo(const nrbf::ItemSave& record, ItemSo& so) {
  so.level = record.level;
  so.equipped = record.equipped;
  so.sold = record.sold;
}

nrbf::GermonSave GermonSaveOf(const UnitSo& so) {
  return {.id = so.name, .level = so.level, .kills = so.kills, .equipped = so.equipped};
}

void SetToSo(const nrbf::GermonSave& record, UnitSo& so) {
  so.level = record.level;
  so.kills = record.kills;
  so.equipped = record.equipped;
}

nrbf::MobSave MobSaveOf(const UnitSo& so) {
  return {.id = so.name, .level = so.level};
}

std::string ReadSaveLibrary(const std::filesystem::path& contentFolder) {
  const std::filesystem::path path = contentFolder / kSettingsFile;
  const std::optional<nlohmann::json> read = engine::ReadContentJsonFile(path);
  if (!read) return std::string(nrbf::kDefaultLibrary);
  const nlohmann::json& doc = *read;
  if (!doc.is_object())
    throw engine::ContentError(path.string(), kLibraryKey,
                               "the settings file is not a JSON object");
  const auto it = doc.find(kLibraryKey);
  if (it == doc.end()) return std::string(nrbf::kDefaultLibrary);
  if (!it->is_string() || it->get_ref<const std::string&>().empty())
    throw engine::ContentError(path.string(), kLibraryKey,
                               "must be a non-empty string (the library's display name)");
  return it->get<std::string>();
}

// ---- the system ----

void SaveSystem::Inject(ecs::Injector& in) {
  in(core);
  in(_factorySystem);
  in(players);
  in(_unitSystem);
  in(_levelSystem);
  in(levels);
}

void SaveSystem::Init() {
  if (core == nullptr || core->contentFolder.empty() || _factorySystem == nullptr) {
    engine::log::Debug("SaveSystem: no content folder, nothing loaded");
    return;
  }
  library = ReadSaveLibrary(core->contentFolder);
  active_ = true;
  try {
    (void)engine::Storage::PersistentDataPath();
  } catch (const std::runtime_error& e) {
    // Nothing can be loaded or saved; the game is still playable, and says so once.
    blocked_ = lastError_ = e.what();
    engine::log::Error("{}", blocked_);
    return;
  }
  Load();
}

void SaveSystem::Run() {
  if (!active_) return;
  sinceSave_ += engine::Time::unscaledDeltaTime();
  // A dungeon starts when it joins those in play and ends when it leaves them (cleared, lost or
  // left); the level system changed them in the frame before.
  inPlayNow_.clear();
  if (levels != nullptr)
    for (const int i : levels->Iterate()) {
      const Level* level = levels->Get1(i).Value.Get();
      if (level != nullptr && level->isDungeon && level->state == Level::PLAYING &&
          !level->canBeDestroyed)
        inPlayNow_.push_back(levels->GetEntity(i));
    }
  const bool dungeonChanged = inPlayNow_ != inPlay_;
  std::swap(inPlay_, inPlayNow_);
  if (dungeonChanged || sinceSave_ >= kPlaySaveSeconds) Save();
}

void SaveSystem::Save() {
  // A frame built without content has no definitions to save; it must not replace a real save.
  if (!active_) return;
  // A save that fails is tried again a minute later, not every frame.
  sinceSave_ = 0;
  auto failed = [&](const std::string& why) {
    ++saveErrors;
    if (why == lastError_) return;
    lastError_ = why;
    engine::log::Error("save: {} not written: {}", FILE_NAME, why);
  };
  if (!blocked_.empty()) return failed(blocked_);
  nrbf::GameSave s;
  s.wave = SavedPortalLevel();
  // Between a death and the return the definitions hold everything the hero earned: his purse,
  // his items' levels and his companions; his minions fell with him.
  s.playerSave = players != nullptr && players->Count() > 0 ? CollectHero(players->Get2(0).value)
                                                            : CollectDefinitions();
  // What another version of the game wrote goes back as it came.
  Append(s.playerSave->items, foreign_.items);
  Append(s.playerSave->germons, foreign_.germons);
  Append(s.playerSave->mobs, foreign_.mobs);
  engine::log::Debug("save gold: {}", s.playerSave->gold);
  try {
    SaveObject(s, FILE_NAME);
    lastError_.clear();
  } catch (const std::exception& e) {
    // The previous file is untouched; the next focus loss tries again.
    failed(e.what());
  }
}

nrbf::PlayerSave SaveSystem::CollectHero(Unit& hero) const {
  nrbf::PlayerSave part;
  for (const ecs::Entity itemEntity : hero.inventory)
    part.items->emplace_back(ItemSaveOf(*itemEntity.Get<ItemComponent>().value.so));
  for (const auto& [id, germon] : hero.germons())
    part.germons->emplace_back(GermonSaveOf(*germon->so));
  // The hero's followers that are not companions, in filter order, then those still to come at
  // his next update (a save made before his first one holds the loaded minions only there). The
  // unit system empties the queue as it makes them, so none is saved twice.
  if (_unitSystem != nullptr)
    for (const Unit* unit : _unitSystem->GetCommonMinions(hero))
      part.mobs->emplace_back(MobSaveOf(*unit->so));
  if (hero.so)
    for (const MobSave& mob : hero.so->createMobs)
      part.mobs->emplace_back(nrbf::MobSave{mob.id, mob.level});
  part.gold = Gold(hero.wallet());
  return part;
}

nrbf::PlayerSave SaveSystem::CollectDefinitions() const {
  // No hero: the definitions hold everything he carries, and the minions not yet come.
  nrbf::PlayerSave part;
  if (_factorySystem == nullptr || !_factorySystem->unitMap.contains("player")) return part;
  for (const std::string& id : _factorySystem->itemIds)
    part.items->emplace_back(ItemSaveOf(*_factorySystem->OriginalItemSo(id)));
  for (const auto& [id, germon] : *_factorySystem->germons)
    part.germons->emplace_back(GermonSaveOf(*germon->so));
  const PlayerSo& h = _factorySystem->GetPlayerSo();
  for (const MobSave& mob : h.createMobs)
    part.mobs->emplace_back(nrbf::MobSave{mob.id, mob.level});
  if (h.wallet) part.gold = Gold(*h.wallet);
  return part;
}

void SaveSystem::Load() {
  std::optional<nrbf::GameSave> s;
  try {
    s = LoadObject(FILE_NAME);
  } catch (const std::runtime_error& e) {
    // The game starts in any case, but whatever the file still holds must not be written over.
    const std::filesystem::path path = GetFilePath(FILE_NAME);
    if (const auto aside = SetAside(path)) {
      engine::log::Warn("load: {} ({}); moved it to {} and starting without it", path.string(),
                        e.what(), aside->filename().string());
    } else {
      blocked_ = lastError_ =
          path.string() + " could not be read nor moved aside, so it is left as it was";
      engine::log::Error("load: {} ({}); it cannot be moved aside, so this run saves nothing",
                         path.string(), e.what());
    }
    return;
  }
  if (!s) return;
  if (s->wave < kLeastPortalLevel) {
    engine::log::Warn("load: portal level {} raised to {}", s->wave, kLeastPortalLevel);
    s->wave = kLeastPortalLevel;
  }
  _factorySystem->portalLevel = s->wave;
  if (s->playerSave) Apply(*s->playerSave);
}

int SaveSystem::SavedPortalLevel() const {
  const int level = _factorySystem != nullptr ? _factorySystem->portalLevel : 1;
  // A restart is at home, where no revive can be watched any more: the fall costs what the way
  // home costs, so that leaving the game on the death window does not dodge it.
  if (!HeroDownInDungeon()) return level;
  return level > kLeastPortalLevel + kHomePenalty ? level - kHomePenalty : kLeastPortalLevel;
}

bool SaveSystem::HeroDownInDungeon() const {
  if (players == nullptr || players->Count() > 0) return false;
  const bool deciding =
      _levelSystem != nullptr && _levelSystem->timer && !_levelSystem->timer->Finished();
  const bool windowShown =
      core != nullptr && core->loseWindow && core->loseWindow->gameObject().activeSelf();
  return deciding || windowShown;
}

void SaveSystem::Apply(const nrbf::PlayerSave& part) {
  PlayerSo& h = _factorySystem->GetPlayerSo();
  LoadNotes notes;
  foreign_ = nrbf::PlayerSave{};
  ForEachRecord(part.items, "item", [&](nrbf::ItemSave r) {
    const auto it = _factorySystem->itemMap.find(*r.id);
    if (it == _factorySystem->itemMap.end()) {
      notes.foreign.push_back(Quoted("item", *r.id));
      foreign_.items->emplace_back(std::move(r));
      return;
    }
    notes.Raise(r.level, kLeastItemLevel, Quoted("item", *r.id));
    SetToSo(r, *it->second);
  });
  ForEachRecord(part.germons, "companion", [&](nrbf::GermonSave r) {
    std::shared_ptr<Germon>* germon = _factorySystem->germons->Find(*r.id);
    if (germon == nullptr) {
      notes.foreign.push_back(Quoted("companion", *r.id));
      foreign_.germons->emplace_back(std::move(r));
      return;
    }
    notes.Raise(r.level, kLeastGermonLevel, Quoted("companion", *r.id));
    SetToSo(r, *(*germon)->so);
  });
  // The unit system creates these beside the hero on his next update and empties the list; no
  // more than a hero leads, or every frame would carry them.
  h.createMobs.clear();
  ForEachRecord(part.mobs, "minion", [&](nrbf::MobSave r) {
    if (!_factorySystem->unitMap.contains(*r.id)) {
      notes.foreign.push_back(Quoted("minion", *r.id));
      foreign_.mobs->emplace_back(std::move(r));
      return;
    }
    if (std::ssize(h.createMobs) < Unit::DefaultMaxMons)
      h.createMobs.push_back(MobSave{*r.id, r.level});
    else
      ++notes.minionsDropped;
  });
  notes.Tell(h.createMobs.size());
  if (h.wallet) h.wallet->dict.Set(WalletId::gold, part.gold);
  engine::log::Debug("load gold: {}", part.gold);
}

}  // namespace game
