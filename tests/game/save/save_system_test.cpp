/*
 * Plays whole starts of the game over one save file and checks what the save system writes, reads
 * back, repairs or sets aside. A GameRun builds the scene and steps one frame, in which the file
 * is loaded; the test then changes the definitions or the hero and saves. The next GameRun, or
 * nrbf::ReadGameSave on the bytes, shows what was kept. A save has to be on disk before the run
 * that loads it is built, and a log capture has to start before the run whose load messages it
 * checks.
 */
#include "game/save/save_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/silent_audio_device.h"
#include "engine/core/content_error.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/storage.h"
#include "engine/core/time.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/scene.h"
#include "game/combat/unit_system.h"
#include "game/factory/factory_system.h"
#include "game/scene/game_scene.h"
#include "nrbf/file.h"
#include "support/temp_path.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::log::Level;

const fs::path kContent = PACKWARDEN_CONTENT;

// One start of the game: the scene built from our content and its first frame, in which the
// factory loads the definitions and the save system reads the file.
struct GameRun {
  GameRun() {
    // The clock and the random numbers are process-wide, so they are set to a known state before
    // the scene can use them.
    engine::Time::Reset();
    engine::Random::InitState(7);
    sprites.LoadFolder(kContent / "sprites", nullptr);
    scene.MakeActive();
    // Without the home location: each test makes the hero when it wants him.
    startup = &BuildGameScene(scene, {kContent, audio, sprites, {}});
    engine::Time::BeginFrame(engine::Time::kFixedStep);
    scene.Update();
    scene.LateUpdate();
    scene.FlushDestroyed();
    // The systems are made when the scene starts, so these pointers are taken after the first
    // frame. The cast gives null if the save system is of another type.
    factory = startup->_factorySystem;
    save = dynamic_cast<SaveSystem*>(startup->_saveSystem);
  }
  ~GameRun() { engine::Time::Reset(); }

  Unit& CreateHero() const { return factory->CreatePlayer("player").Get<UnitComponent>().value; }
  // Reads the definition's wallet, so it works before a hero exists.
  [[nodiscard]] std::int32_t Gold() const {
    return factory->GetPlayerSo().wallet->dict.At(WalletId::gold);
  }

  // Declared before the scene, because members are destroyed in reverse order and the scene was
  // built with these two.
  engine::SilentAudioDevice audio;
  engine::SpriteLibrary sprites;
  engine::Scene scene;
  EcsStartup* startup = nullptr;
  FactorySystem* factory = nullptr;
  SaveSystem* save = nullptr;
};

// What a save carries, read off the definitions.
struct SavedState {
  int portalLevel = 0;
  std::vector<nrbf::ItemSave> items;
  std::vector<nrbf::GermonSave> germons;
  std::vector<MobSave> mobs;
  std::int32_t gold = 0;
  // Lists compare in order, so two states are equal only if their records come in the same
  // sequence; runs over the same content list items and companions alike.
  bool operator==(const SavedState&) const = default;
};

void Frame(GameRun& run) {
  engine::Time::BeginFrame(engine::Time::kFixedStep);
  run.scene.Update();
  run.scene.LateUpdate();
  run.scene.FlushDestroyed();
}

SavedState StateOf(const GameRun& run) {
  SavedState s;
  s.portalLevel = run.factory->portalLevel;
  for (const std::string& id : run.factory->itemIds)
    s.items.push_back(ItemSaveOf(*run.factory->OriginalItemSo(id)));
  for (const auto& [id, germon] : *run.factory->germons)
    s.germons.push_back(GermonSaveOf(*germon->so));
  // createMobs holds minions still waiting for the hero, not those already standing beside him.
  s.mobs = run.factory->GetPlayerSo().createMobs;
  s.gold = run.Gold();
  return s;
}

// Writes past Storage, in place and without a rename, so a test can leave a file that a proper
// save would not.
void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

class SaveSystemTest : public ::testing::Test {
 protected:
  SaveSystemTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("pw_save_") + info->test_suite_name() + "_" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');  // parameterized names hold slashes
    root_ = testsupport::TempPath(name);
    // A run that was killed may have left its folder, and an old save in it would be loaded as if
    // it belonged to this test.
    fs::remove_all(root_);
    engine::Storage::SetRoot(root_);
  }
  ~SaveSystemTest() override {
    engine::Storage::SetRoot({});
    fs::remove_all(root_);
  }

  static fs::path SavePath() { return SaveSystem::GetFilePath(); }
  static std::vector<std::uint8_t> FileBytes() { return nrbf::ReadFileBytes(SavePath()); }
  static void WriteFile(const std::vector<std::uint8_t>& bytes) {
    engine::Storage::WriteAtomic(SavePath(), bytes);
  }
  static void WriteSave(const nrbf::GameSave& s) { WriteFile(nrbf::WriteGameSave(s)); }

  fs::path root_;
};

TEST_F(SaveSystemTest, ARoundTripThroughTheGameGivesTheSameState) {
  // The state is copied out of the run, so it can be compared after that run and its scene are
  // gone.
  SavedState saved;
  {
    GameRun run;
    ASSERT_NE(run.save, nullptr) << "the save system is in the pipeline";
    run.factory->portalLevel = 7;
    Unit& hero = run.CreateHero();
    // Items bought, upgraded and equipped.
    for (const ecs::Entity e : hero.inventory) {
      Item& item = e.Get<ItemComponent>().value;
      if (item.id() != "bow_bee" && item.id() != "bee") continue;
      item.sold(true);
      item.level(4);
      hero.EquipItem(item);
    }
    // The fish is bought but not equipped here, so the file has to keep the two flags apart: it
    // must not be among the worn items later.
    run.factory->OriginalItemSo("fish")->sold = true;
    run.factory->OriginalItemSo("fish")->level = 9;
    // Two companions taken along, with kills; one of them walks beside the hero.
    for (const char* id : {"slime", "hopper"}) {
      Germon& germon = *run.factory->germons->At(id);
      germon.equipped(true);
      germon.kills(13);
      germon.level(2);
    }
    run.factory->CreateGermon(hero, run.factory->germons->At("slime"), 2);
    // Three plain minions.
    run.factory->CreateMinion("man", hero, 3);
    run.factory->CreateMinion("bee", hero, 5);
    run.factory->CreateMinion("man", hero, 6);
    hero.wallet().dict.Set(WalletId::gold, 1234);
    hero.wallet().dict.Set(WalletId::gem, 77);  // not part of the file

    engine::log::Capture log;
    run.save->Save();
    EXPECT_EQ(log.Texts(Level::kDebug), std::vector<std::string>{"save gold: 1234"});
    saved = StateOf(run);
    // StateOf reads the waiting list and not the living minions, so the expected records are put
    // in by hand, in order of creation.
    saved.mobs = {{"man", 3}, {"bee", 5}, {"man", 6}};  // the companion is not among them
  }

  engine::log::Capture log;
  GameRun fresh;
  EXPECT_TRUE(log.Contains("load gold: 1234"));
  EXPECT_EQ(StateOf(fresh), saved);
  EXPECT_EQ(fresh.factory->GetPlayerSo().wallet->dict.At(WalletId::gem), 0);
  Unit& hero = fresh.CreateHero();
  std::vector<std::string> worn;
  for (const Item* item : hero.EquippedItems())
    worn.push_back(item->id());
  std::sort(worn.begin(), worn.end());
  EXPECT_EQ(worn, (std::vector<std::string>{"bee", "bow_bee"}));
  EXPECT_EQ(hero.EquippedGermons().size(), 2u);

  // The saved minions come back beside the hero after his first update.
  fresh.scene.Update();
  auto* units = fresh.startup->systems->Find<UnitSystem>();
  ASSERT_NE(units, nullptr);
  std::vector<MobSave> back;
  for (const Unit* m : units->GetCommonMinions(hero)) {
    back.push_back({m->so->name, m->level()});
    EXPECT_LT(engine::Vec3::Distance(m->go->transform.position(), hero.go->transform.position()),
              3.0f)
        << m->so->name;
  }
  EXPECT_EQ(back, saved.mobs);
  // The queue has to be empty once the minions stand in the scene; left full, it could put them
  // into the next save twice.
  EXPECT_TRUE(fresh.factory->GetPlayerSo().createMobs.empty());
}

TEST_F(SaveSystemTest, AShorterSaveOverALongerOneLoadsTheNewContentAndLeavesNoTail) {
  nrbf::GameSave longer;
  // Ten minion records make this file longer than the one that replaces it, which has a single
  // minion.
  longer.wave = 30;
  for (int i = 0; i < 10; ++i)
    longer.playerSave->mobs->push_back(nrbf::MobSave{"hedgehog", i});
  longer.playerSave->gold = 999999;
  WriteSave(longer);
  {
    GameRun run;
    ASSERT_EQ(run.factory->GetPlayerSo().createMobs.size(), 10u);
    Unit& hero = run.CreateHero();
    Frame(run);  // his ten minions come, and are sent away
    run.startup->systems->Find<UnitSystem>()->DestroyPlayer();
    Frame(run);
    run.factory->CreateMinion("slime", hero, 2);
    hero.wallet().dict.Set(WalletId::gold, 5);
    run.factory->portalLevel = 3;
    run.save->Save();
  }
  const std::vector<std::uint8_t> bytes = FileBytes();
  // Reading the message and writing it again gives its exact length; bytes of the older file left
  // after the end would make the two differ.
  EXPECT_EQ(bytes, nrbf::WriteGameSave(nrbf::ReadGameSave(bytes)))
      << "the file holds exactly one message";
  GameRun fresh;
  EXPECT_EQ(fresh.factory->portalLevel, 3);
  EXPECT_EQ(fresh.factory->GetPlayerSo().createMobs, (std::vector<MobSave>{{"slime", 2}}));
  EXPECT_EQ(fresh.Gold(), 5);
}

// Files that hold no save start the game as if there were none, with one error line.
struct UnreadableCase {
  // Becomes the last part of the test's name, so it is made of letters and underscores.
  const char* name;
  // Writes the bad file, given the bytes of a good save.
  void (*make)(const fs::path& path, std::vector<std::uint8_t> good);
};

const UnreadableCase kUnreadable[] = {
    {"empty", [](const fs::path& p, std::vector<std::uint8_t>) { WriteBytes(p, {}); }},
    {"truncated",
     [](const fs::path& p, std::vector<std::uint8_t> good) {
       good.resize(good.size() / 2);
       WriteBytes(p, good);
     }},
    {"corrupt",
     [](const fs::path& p, std::vector<std::uint8_t> good) {
       // Bytes 20, 27, 34 and so on are overwritten; the first 20 stay as they were, so the damage
       // is met after the start of the file.
       for (std::size_t i = 20; i < good.size(); i += 7)
         good[i] = 0xEE;
       WriteBytes(p, good);
     }},
    {"wrong_root",
     [](const fs::path& p, std::vector<std::uint8_t> good) {
       // Same length, another class: "Client.GameSave" becomes "Client.GameSavX".
       const std::string from = "Client.GameSave";
       const auto at = std::search(good.begin(), good.end(), from.begin(), from.end());
       // ASSERT returns from the enclosing function, so it works here because the lambda returns
       // void; it ends the lambda and not the test.
       ASSERT_NE(at, good.end());
       *(at + static_cast<std::ptrdiff_t>(from.size()) - 1) = 'X';
       WriteBytes(p, good);
     }},
    {"not_openable", [](const fs::path& p, std::vector<std::uint8_t>) { fs::create_directory(p); }},
};

class UnreadableSaveTest : public SaveSystemTest,
                           public ::testing::WithParamInterface<UnreadableCase> {};

// The names of the files that unreadable saves were moved to, oldest first.
std::vector<fs::path> SetAsideFiles() {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(SaveSystem::GetFilePath().parent_path()))
    if (e.path().filename().string().starts_with("gamesave.dat.unreadable-"))
      out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST_P(UnreadableSaveTest, StartsAFreshGameWithTheFileMovedAsideAndOneWarningLine) {
  // What the content alone gives, taken from a start with no save file.
  SavedState authored;
  {
    GameRun run;
    authored = StateOf(run);
  }
  nrbf::GameSave good;
  // These values would show up in the comparison with the authored state if a part of the broken
  // file were applied.
  good.wave = 7;
  good.playerSave->items->push_back(nrbf::ItemSave{"fish", 5, true, true});
  good.playerSave->gold = 300;
  GetParam().make(SavePath(), nrbf::WriteGameSave(good));
  // A directory in the save's place has no bytes to compare, so for that case the check is that it
  // was moved aside.
  const bool isFile = fs::is_regular_file(SavePath());
  const std::vector<std::uint8_t> held = isFile ? FileBytes() : std::vector<std::uint8_t>{};

  engine::log::Capture log;
  {
    GameRun run;
    EXPECT_EQ(StateOf(run), authored);
    run.save->Save();  // the save at quit
  }
  EXPECT_TRUE(log.Texts(Level::kError).empty());
  const std::vector<fs::path> aside = SetAsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  const std::vector<std::string> warnings = log.Texts(Level::kWarn);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(aside[0].filename().string()), std::string::npos) << warnings[0];
  // What the file held is still there, byte for byte, beside a fresh save.
  if (isFile) {
    EXPECT_EQ(nrbf::ReadFileBytes(aside[0]), held);
  }
  EXPECT_NO_THROW((void)nrbf::ReadGameSave(FileBytes()));
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableSaveTest, ::testing::ValuesIn(kUnreadable),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(SaveSystemTest, ASaveWhileNoHeroExistsKeepsTheHerosProgress) {
  nrbf::GameSave s;
  s.wave = 4;
  s.playerSave->items->push_back(nrbf::ItemSave{"fish", 5, true, true});
  s.playerSave->germons->push_back(nrbf::GermonSave{"bee", 3, 8, true});
  s.playerSave->mobs->push_back(nrbf::MobSave{"man", 2});
  s.playerSave->gold = 500;
  WriteSave(s);
  {
    GameRun run;  // loaded, no hero yet
    run.factory->portalLevel = 5;
    // There is no hero to read from here, so the save has to carry on what was loaded: gold 500,
    // the fish at 5, the bee with 8 kills and the waiting man.
    run.save->Save();
  }
  {
    GameRun run;
    EXPECT_EQ(run.factory->portalLevel, 5);
    EXPECT_EQ(run.Gold(), 500);
    EXPECT_EQ(run.factory->OriginalItemSo("fish")->level, 5);
    EXPECT_EQ(run.factory->germons->At("bee")->kills(), 8);
    EXPECT_EQ(run.factory->GetPlayerSo().createMobs, (std::vector<MobSave>{{"man", 2}}));
    // The hero comes, his minion with him; he earns gold, upgrades the fish, and falls with his
    // minion. A save before he is back keeps everything he earned, and no minion.
    Unit& hero = run.CreateHero();
    Frame(run);
    ASSERT_TRUE(run.factory->GetPlayerSo().createMobs.empty()) << "the minion has come";
    // This save puts 500 gold on disk after the minion came, so the 650 found at the end must come
    // from the save after the hero's fall.
    run.save->Save();
    hero.wallet().dict.Set(WalletId::gold, 650);
    run.factory->OriginalItemSo("fish")->level = 6;
    run.factory->germons->At("bee")->kills(9);
    // From here the save has to find what he earned without asking him, as his entity is gone.
    hero.entity.Destroy();
    run.save->Save();
  }
  GameRun run;
  EXPECT_EQ(run.Gold(), 650) << "not the gold of the save before";
  EXPECT_EQ(run.factory->OriginalItemSo("fish")->level, 6);
  EXPECT_EQ(run.factory->germons->At("bee")->kills(), 9);
  EXPECT_TRUE(run.factory->GetPlayerSo().createMobs.empty()) << "the minion fell with the hero";
}

TEST_F(SaveSystemTest, ASaveKilledBeforeItsRenameLeavesThePreviousSaveLoadable) {
  nrbf::GameSave previous;
  previous.wave = 6;
  previous.playerSave->gold = 321;
  WriteSave(previous);
  // What a process killed between writing and renaming leaves beside the save: a part of the
  // new message in a temporary file.
  std::vector<std::uint8_t> partial = nrbf::WriteGameSave(nrbf::GameSave{});
  partial.resize(partial.size() / 3);
  WriteBytes(SavePath().parent_path() / ".gamesave.dat.k1ll3d", partial);

  engine::log::Capture log;
  GameRun run;
  EXPECT_TRUE(log.Texts(Level::kError).empty());
  EXPECT_EQ(run.factory->portalLevel, 6);
  EXPECT_EQ(run.Gold(), 321);
  run.save->Save();  // and the next save goes through
  // No hero was made, so the 321 gold goes from the old file through the definitions into the new
  // one.
  EXPECT_EQ(nrbf::ReadGameSave(FileBytes()).playerSave->gold, 321);
}

TEST_F(SaveSystemTest, OnlyTheNewestUnreadableSavesAreKept) {
  // Two more bad files than are kept. File i holds the single byte i, so the last one holds
  // kKeptUnreadable + 1, which tells the newest from the rest; each GameRun moves one file aside
  // at its load.
  for (int i = 0; i < SaveSystem::kKeptUnreadable + 2; ++i) {
    WriteBytes(SavePath(), {static_cast<std::uint8_t>(i)});
    GameRun run;
  }
  const std::vector<fs::path> aside = SetAsideFiles();
  ASSERT_EQ(aside.size(), static_cast<size_t>(SaveSystem::kKeptUnreadable));
  EXPECT_EQ(nrbf::ReadFileBytes(aside.back()),
            std::vector<std::uint8_t>{SaveSystem::kKeptUnreadable + 1})
      << "the newest is kept";
}

TEST_F(SaveSystemTest, AWriteThatFailsLogsOneErrorLineAndTheGameGoesOn) {
  GameRun run;
  // Made after the run is built, because a directory found at the load would be moved aside and
  // the save would then succeed.
  fs::create_directories(SavePath() / "in_the_way");  // nothing can be renamed over it
  engine::log::Capture log;
  EXPECT_NO_THROW(run.scene.NotifyFocus(false));
  EXPECT_NO_THROW(run.scene.NotifyFocus(false));  // the same failure again: counted, not logged
  EXPECT_EQ(log.Texts(Level::kError).size(), 1u);
  EXPECT_EQ(run.save->saveErrors, 2);
  EXPECT_TRUE(fs::exists(SavePath() / "in_the_way"));
}

TEST_F(SaveSystemTest, ADataFolderThatIsAFileIsTheOneErrorLineAndEverySaveCounts) {
  // The root does not exist yet, so its parent is made and a file is put where the folder should
  // be.
  fs::create_directories(root_.parent_path());
  std::ofstream(root_) << "a file";
  // The capture covers the load as well as both saves, so one line is the total for the whole run.
  engine::log::Capture log;
  {
    GameRun run;
    run.save->Save();
    run.save->Save();
    EXPECT_EQ(run.save->saveErrors, 2);
  }
  const std::vector<std::string> errors = log.Texts(Level::kError);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("is a file, not a folder"), std::string::npos) << errors[0];
  fs::remove(root_);
}

TEST_F(SaveSystemTest, AFirstSaveBeforeAnyHeroWritesTheDefinitionsState) {
  SavedState authored;
  {
    GameRun run;
    authored = StateOf(run);
    run.factory->portalLevel = 2;
    run.save->Save();
  }
  GameRun run;
  // The portal level is the one thing changed before the save, so the rest must come back as
  // authored.
  authored.portalLevel = 2;
  EXPECT_EQ(StateOf(run), authored);
}

TEST_F(SaveSystemTest, AnEmptyHeroPartSetsTheGoldAndChangesNoItemOrCompanion) {
  SavedState authored;
  {
    GameRun fresh;
    authored = StateOf(fresh);
  }
  nrbf::GameSave s;
  // The item and companion lists stay empty, which means that the file says nothing about them,
  // not that nothing is owned. The gold is a plain number, so 0 is a real value and is applied.
  s.wave = 3;
  s.playerSave->gold = 0;
  WriteSave(s);

  engine::log::Capture log;
  GameRun run;
  const SavedState loaded = StateOf(run);
  EXPECT_EQ(loaded.portalLevel, 3);
  EXPECT_EQ(loaded.gold, 0);
  EXPECT_EQ(loaded.items, authored.items);
  EXPECT_EQ(loaded.germons, authored.germons);
  EXPECT_TRUE(log.Contains("load gold: 0"));
}

// The records of a part that name `id`, as the file holds them.
template <class T>
std::vector<T> RecordsNamed(const nrbf::SaveList<T>& list, const std::string& id) {
  // Null records are empty optionals and are passed over. Duplicates stay in the result, so
  // comparing with a list of one also shows that the record was not written twice.
  std::vector<T> out;
  for (const std::optional<T>& r : *list)
    if (r && r->id == id) out.push_back(*r);
  return out;
}

TEST_F(SaveSystemTest, RecordsOfIdsThisBuildLacksComeBackUnchangedWithOneWarningNamingThem) {
  const nrbf::ItemSave sword{"sword_of_elsewhere", 9, true, true};
  const nrbf::GermonSave dragon{"dragon", 3, 17, true};
  const nrbf::MobSave ghost{"ghost", 4};
  nrbf::GameSave s;
  s.wave = 2;
  auto& part = *s.playerSave;
  // Each list mixes an unknown id with a known one, and the items also hold a null record.
  part.items = {{sword}, {nrbf::ItemSave{"fish", 6, false, true}}, std::nullopt};
  part.germons = {{dragon}, {nrbf::GermonSave{"bee", 4, 2, true}}};
  part.mobs = {{ghost}, {nrbf::MobSave{"slime", 3}}};
  part.gold = 42;
  WriteSave(s);

  // Twice through the game, without a hero and then with one, each start loading the save that
  // the one before wrote: each save holds them once, as they were.
  for (const bool withHero : {false, true}) {
    SCOPED_TRACE(withHero ? "a save of the hero" : "a save before the hero");
    engine::log::Capture log;
    GameRun run;
    const std::vector<std::string> warnings = log.Texts(Level::kWarn);
    ASSERT_EQ(warnings.size(), 1u);
    for (const char* id : {"sword_of_elsewhere", "dragon", "ghost"})
      EXPECT_NE(warnings[0].find(id), std::string::npos) << id << " in " << warnings[0];
    // The first pass reads the file made above with its null record; the save at the end of that
    // pass does not write it back, so the second pass logs 0 such lines.
    EXPECT_EQ(std::ranges::count_if(
                  log.Texts(Level::kInfo),
                  [](const std::string& line) { return line.starts_with("load: skipped"); }),
              withHero ? 0 : 1)
        << "the null record, which the first file holds";
    EXPECT_TRUE(log.Texts(Level::kError).empty());
    // The others apply.
    EXPECT_EQ(run.factory->OriginalItemSo("fish")->level, 6);
    EXPECT_TRUE(run.factory->OriginalItemSo("fish")->sold);
    EXPECT_EQ(run.factory->germons->At("bee")->level(), 4);
    EXPECT_EQ(run.factory->GetPlayerSo().createMobs, (std::vector<MobSave>{{"slime", 3}}));
    EXPECT_EQ(run.Gold(), 42);
    if (withHero) {
      // The frame brings the slime out of the queue, so this pass saves it from the living
      // minions, the other pass from the queue.
      run.CreateHero();
      Frame(run);
    }
    run.save->Save();
    const nrbf::GameSave after = nrbf::ReadGameSave(FileBytes());
    EXPECT_EQ(RecordsNamed(after.playerSave->items, "sword_of_elsewhere"),
              std::vector<nrbf::ItemSave>{sword});
    EXPECT_EQ(RecordsNamed(after.playerSave->germons, "dragon"),
              std::vector<nrbf::GermonSave>{dragon});
    EXPECT_EQ(RecordsNamed(after.playerSave->mobs, "ghost"), std::vector<nrbf::MobSave>{ghost});
    EXPECT_EQ(RecordsNamed(after.playerSave->mobs, "slime"),
              (std::vector<nrbf::MobSave>{{"slime", 3}}));
  }
}

TEST_F(SaveSystemTest, MinionsQueuedForTheHerosFirstUpdateAreSavedAndOnlyOnceAfterIt) {
  nrbf::GameSave s;
  s.wave = 3;
  for (int i = 1; i <= 8; ++i)
    s.playerSave->mobs->push_back(nrbf::MobSave{i % 2 ? "man" : "bee", i});
  WriteSave(s);
  const auto eight = *s.playerSave->mobs;
  auto savedMobs = [] { return *nrbf::ReadGameSave(FileBytes()).playerSave->mobs; };

  GameRun run;
  Unit& hero = run.CreateHero();  // not yet updated: his minions wait in the queue
  run.save->Save();
  EXPECT_EQ(savedMobs(), eight);
  Frame(run);
  ASSERT_TRUE(run.factory->GetPlayerSo().createMobs.empty());
  ASSERT_EQ(run.startup->systems->Find<UnitSystem>()->GetCommonMinions(hero).size(), 8u);
  run.save->Save();
  EXPECT_EQ(savedMobs(), eight) << "the same eight, now standing beside him";
}

TEST_F(SaveSystemTest, MinionsBeyondTheMostAHeroLeadsAreLeftOutWithOneWarning) {
  struct Case {
    int saved;
    std::size_t kept;
  };
  // 10 is the limit itself, 11 the first count beyond it, and 1000 one far beyond.
  for (const Case c : {Case{10, 10}, Case{11, 10}, Case{1000, 10}}) {
    SCOPED_TRACE(c.saved);
    nrbf::GameSave s;
    s.wave = 1;
    for (int i = 0; i < c.saved; ++i)
      s.playerSave->mobs->push_back(nrbf::MobSave{"hedgehog", i + 1});
    WriteSave(s);
    engine::log::Capture log;
    GameRun run;
    const std::vector<MobSave>& queued = run.factory->GetPlayerSo().createMobs;
    ASSERT_EQ(queued.size(), c.kept);
    // Level i + 1 marks the place in the file. With 11 saved, the kept ones have levels 1 to 10,
    // so a last level of 10 shows that the eleventh was dropped and not the first.
    EXPECT_EQ(queued.back().level, static_cast<int>(c.kept)) << "the first ones in the file";
    const std::vector<std::string> warnings = log.Texts(Level::kWarn);
    if (static_cast<std::size_t>(c.saved) == c.kept) {
      EXPECT_TRUE(warnings.empty());
    } else {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find(std::to_string(c.saved)), std::string::npos) << warnings[0];
    }
    run.CreateHero();
    // The save before the hero's first update writes the queue, so what was left out at the load
    // is gone from the file too.
    run.save->Save();
    EXPECT_EQ(nrbf::ReadGameSave(FileBytes()).playerSave->mobs->size(), c.kept);
  }
}

TEST_F(SaveSystemTest, LevelsBelowTheLeastAreRaisedToItWithOneWarning) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    // The least values are 1 for the portal's level and for an item, and 0 for a companion; at the
    // other end the largest int is accepted as it is.
    int wave, item, germon;  // in the file
    int waveAfter, itemAfter, germonAfter;
    bool warned;
  };
  const Case cases[] = {
      {1, 1, 0, 1, 1, 0, false},  // a fresh game: a companion at 0 is one not yet unlocked
      {7, 4, 2, 7, 4, 2, false},   {kMax, kMax, kMax, kMax, kMax, kMax, false},
      {1, 0, 0, 1, 1, 0, true},    {1, -5, 0, 1, 1, 0, true},
      {1, kMin, 0, 1, 1, 0, true}, {1, 1, -3, 1, 1, 0, true},
      {-113, 1, 0, 1, 1, 0, true}, {0, -1, kMin, 1, 1, 0, true},
  };
  // The last row, with 0, -1 and the smallest int, comes back as 1, 1 and 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wave) + " " + std::to_string(c.item) + " " +
                 std::to_string(c.germon));
    nrbf::GameSave s;
    s.wave = c.wave;
    s.playerSave->items->push_back(nrbf::ItemSave{"fish", c.item, false, true});
    s.playerSave->germons->push_back(nrbf::GermonSave{"bee", c.germon, 5, false});
    WriteSave(s);
    engine::log::Capture log;
    GameRun run;
    EXPECT_EQ(run.factory->portalLevel, c.waveAfter);
    EXPECT_EQ(run.factory->OriginalItemSo("fish")->level, c.itemAfter);
    EXPECT_EQ(run.factory->germons->At("bee")->level(), c.germonAfter);
    // Kills of 5 stay as saved, since raising a level must not touch the rest of the record.
    EXPECT_EQ(run.factory->germons->At("bee")->kills(), 5);
    EXPECT_EQ(!log.Texts(Level::kWarn).empty(), c.warned);
    EXPECT_LE(log.Texts(Level::kWarn).size(), 2u) << "the portal's line and the records' line";
  }
}

TEST_F(SaveSystemTest, APlayingGameSavesOnceAMinuteOfItsFrames) {
  GameRun run;
  Unit& hero = run.CreateHero();
  // Steps whole frames of 1/60 s, so 59 seconds are about 3540 frames. The extra step that callers
  // add to the last second takes care of rounding in the sum.
  const auto secondsOfFrames = [&](double seconds) {
    for (double t = 0; t < seconds; t += engine::Time::kFixedStep)
      Frame(run);
  };
  const auto savedGold = [] { return nrbf::ReadGameSave(FileBytes()).playerSave->gold; };
  hero.wallet().dict.Set(WalletId::gold, 10);
  secondsOfFrames(59);
  EXPECT_FALSE(fs::exists(SavePath())) << "not before a minute";
  secondsOfFrames(1 + engine::Time::kFixedStep);
  ASSERT_TRUE(fs::exists(SavePath()));
  EXPECT_EQ(savedGold(), 10);
  hero.wallet().dict.Set(WalletId::gold, 20);
  // A window that stops the game's time is still play.
  engine::Time::setTimeScale(0);
  secondsOfFrames(59);
  EXPECT_EQ(savedGold(), 10);
  secondsOfFrames(1 + engine::Time::kFixedStep);
  EXPECT_EQ(savedGold(), 20);
  engine::Time::setTimeScale(1);

  // Any save starts the minute again.
  hero.wallet().dict.Set(WalletId::gold, 30);
  secondsOfFrames(30);
  run.scene.NotifyFocus(false);
  EXPECT_EQ(savedGold(), 30);
  hero.wallet().dict.Set(WalletId::gold, 40);
  // About 30 s were already played before the focus was lost. Had that save not restarted the
  // minute, the next would come some 30 s into these 59 and write 40.
  secondsOfFrames(59);
  EXPECT_EQ(savedGold(), 30);
  secondsOfFrames(1 + engine::Time::kFixedStep);
  EXPECT_EQ(savedGold(), 40);
}

TEST_F(SaveSystemTest, ASaveInPlayThatFailsCountsAndIsTriedAgainAMinuteLater) {
  GameRun run;
  run.CreateHero();
  fs::create_directories(SavePath() / "in_the_way");
  engine::log::Capture log;
  // A minute is 3600 frames, so three minutes and 10 spare frames hold exactly three tries. A
  // failed save that was tried again on the next frame would count far more than 3.
  for (int i = 0; i < 3 * 3600 + 10; ++i)
    Frame(run);
  EXPECT_EQ(run.save->saveErrors, 3);
  EXPECT_EQ(log.Texts(Level::kError).size(), 1u);
}

TEST_F(SaveSystemTest, LosingFocusThroughTheSceneSavesRegainingDoesNot) {
  GameRun run;
  run.CreateHero().wallet().dict.Set(WalletId::gold, 11);
  engine::log::Capture log;
  // Counts saves by the line that a save logs with its gold, reading the log afresh at each call.
  auto saves = [&] {
    const auto lines = log.Texts(Level::kDebug);
    return std::count(lines.begin(), lines.end(), std::string("save gold: 11"));
  };
  run.scene.NotifyFocus(true);
  EXPECT_EQ(saves(), 0);
  EXPECT_FALSE(fs::exists(SavePath()));
  run.scene.NotifyFocus(false);
  EXPECT_EQ(saves(), 1);
  EXPECT_EQ(nrbf::ReadGameSave(FileBytes()).playerSave->gold, 11);
  run.scene.NotifyFocus(false);
  EXPECT_EQ(saves(), 2);
  run.scene.NotifyFocus(true);
  EXPECT_EQ(saves(), 2);
}

TEST_F(SaveSystemTest, SavesAreWrittenUnderTheLibraryNameOfTheSettings) {
  GameRun run;
  EXPECT_EQ(run.save->library, nrbf::kDefaultLibrary) << "our content's settings";
  run.save->library = "Elsewhere, Version=2.1.0.0, Culture=neutral, PublicKeyToken=null";
  run.save->Save();
  const std::vector<std::uint8_t> bytes = FileBytes();
  // Built from the whole range, so zero bytes in the file do not end the text and the search
  // covers it to the end.
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find(run.save->library), std::string::npos);
  EXPECT_EQ(text.find(nrbf::kDefaultLibrary), std::string::npos);
  SaveSystem::RemoveSaves();
  EXPECT_FALSE(fs::exists(SavePath()));
}

TEST_F(SaveSystemTest, ASaveOfTheGameDumpsWithThePlayersTool) {
  {
    GameRun run;
    run.factory->portalLevel = 9;
    Unit& hero = run.CreateHero();
    run.factory->CreateMinion("hopper", hero, 4);
    hero.wallet().dict.Set(WalletId::gold, 4321);
    run.save->Save();
  }
  const std::string command =
      std::string("\"") + PACKWARDEN_SAVE_TOOL + "\" dump \"" + SavePath().string() + "\"";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  std::array<char, 4096> chunk{};
  // fread gives 0 at the end of the tool's output; a chunk can be shorter than the buffer, so n
  // and not the buffer's size is appended.
  while (const std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe))
    out.append(chunk.data(), n);
  // pclose waits for the tool and gives its exit status, so the output is judged after the tool
  // has ended.
  EXPECT_EQ(::pclose(pipe), 0) << out;
  for (const char* part : {"\"wave\":9", "\"gold\":4321", "\"hopper\"", "\"tool_slime\""})
    EXPECT_NE(out.find(part), std::string::npos) << part << " in " << out;
}

struct SettingsCase {
  const char* name;
  const char* text;     // nullptr: no settings file
  const char* library;  // nullptr: a content error
};

// The first three cases give a name and the last four an error: a missing file or key means the
// default, while a key that is there must hold a string with something in it.
const SettingsCase kSettings[] = {
    {"no_file", nullptr, nrbf::kDefaultLibrary.data()},
    {"no_key", R"({"other": 1})", nrbf::kDefaultLibrary.data()},
    {"key", R"({"save_library": "Mine, Version=3.0.0.0, Culture=neutral, PublicKeyToken=null"})",
     "Mine, Version=3.0.0.0, Culture=neutral, PublicKeyToken=null"},
    {"not_json", R"({"save_library": )", nullptr},
    {"not_an_object", R"(["save_library"])", nullptr},
    {"not_a_string", R"({"save_library": 5})", nullptr},
    {"empty_string", R"({"save_library": ""})", nullptr},
};

class SaveSettingsTest : public SaveSystemTest,
                         public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SaveSettingsTest, ReadsTheLibraryNameOrNamesFileAndKey) {
  const fs::path folder = root_ / "content";
  fs::create_directories(folder);
  if (GetParam().text != nullptr) std::ofstream(folder / "settings.json") << GetParam().text;
  if (GetParam().library != nullptr) {
    EXPECT_EQ(ReadSaveLibrary(folder), GetParam().library);
    return;
  }
  try {
    (void)ReadSaveLibrary(folder);
    FAIL() << "no content error";
  } catch (const engine::ContentError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("settings.json"), std::string::npos) << what;
    // A syntax error is told by its place in the file; a wrong value by its key.
    const std::string_view name = GetParam().name;
    // The broken text is 17 characters long, so the value is missed at column 18, just after its
    // end.
    EXPECT_NE(what.find(name == "not_json"        ? "line 1, column 18"
                        : name == "not_an_object" ? "json: expected a JSON object"
                                                  : "save_library"),
              std::string::npos)
        << what;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, SaveSettingsTest, ::testing::ValuesIn(kSettings),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace game
