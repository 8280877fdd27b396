// The first game's hints: each shows until the player has done what it asks, and a game started
// again after that shows it no more.

#include <fstream>

#include "engine/core/storage.h"
#include "game/corpses/corpse.h"
#include "game/corpses/corpse_component.h"
#include "game/interface/first_game_hints.h"
#include "game/interface/scene_refs.h"
#include "game/scene/game_scene.h"
#include "game/world/gen_portal_system.h"
#include "live_game.h"

namespace live {
namespace {

class Hints : public LiveGame {
 protected:
  using LiveGame::LiveGame;
  [[nodiscard]] std::string Showing() const { return RefsOf(*startup).hints->showing(); }
  [[nodiscard]] bool ArrowShown() const {
    return RefsOf(*startup).hints->arrow->gameObject().activeInHierarchy();
  }
  // The hero, far from the home's packs, slays a monster that leaves a corpse; returns it.
  game::Corpse& ACorpse() {
    constexpr engine::Vec3 kArena{300, 300, 0};
    Hero()->go->transform.setPosition(kArena);
    game::Unit& mon = StandingMonster("slime", kArena + engine::Vec3{0.9f, 0, 0});
    mon.canCorpse(true);  // as a pack's first minions are
    mon.curHp = 1;
    const ecs::Entity killed = mon.entity;
    for (int frame = 0; frame < 600 && killed.IsAlive(); ++frame)
      Step();
    EXPECT_FALSE(killed.IsAlive());
    auto& corpses = FilterOf<game::CorpseComponent>();
    EXPECT_GT(corpses.Count(), 0);
    game::Corpse& corpse =
        *corpses.GetEntity(corpses.Count() - 1).Get<game::CorpseComponent>().value;
    Step(2);  // its buttons show
    return corpse;
  }
};

TEST_F(Hints, WalkThenPortalEachUntilDoneAndKeptAsDone) {
  EXPECT_EQ(Showing(), "Drag anywhere to walk") << "from the first frame";
  Step(2);
  EXPECT_EQ(Showing(), "Drag anywhere to walk");
  EXPECT_FALSE(ArrowShown());
  // A drag walks the hero: the next hint points at the portal.
  MouseDown({270, 480});
  Step();
  MouseMove({330, 480});
  Step(10);
  MouseUp({330, 480});
  Step(2);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(game::FirstGameHints::kWalkKey), 1);
  EXPECT_EQ(Showing(), "Enter the portal");
  EXPECT_TRUE(ArrowShown());
  startup->systems->Find<game::GenPortalSystem>()->Generate();
  Step(3);
  EXPECT_EQ(Showing(), "");
  EXPECT_FALSE(ArrowShown());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(game::FirstGameHints::kPortalKey), 1);
  // Read again from the file, as a restarted game reads it.
  engine::PlayerPrefs::Unload();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(game::FirstGameHints::kWalkKey), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(game::FirstGameHints::kPortalKey), 1);
}

TEST_F(Hints, TameShowsAtTheFirstCorpseUntilItIsTamedAndNotAtTheNext) {
  Step(2);
  game::Corpse& first = ACorpse();
  EXPECT_EQ(Showing(), "Tap Tame to make it yours");
  first.tameBtn->Click();
  Step(3);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(game::FirstGameHints::kTameKey), 1);
  EXPECT_NE(Showing(), "Tap Tame to make it yours");
  ACorpse();
  EXPECT_NE(Showing(), "Tap Tame to make it yours") << "once is enough";
  engine::PlayerPrefs::Unload();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(game::FirstGameHints::kTameKey), 1) << "kept in the file";
}

// A game started with both done: no hint at home.
class HintsDone : public Hints {
 public:
  HintsDone()
      : Hints(11, engine::services::AdFill::kFill, [](const std::filesystem::path& folder) {
          std::ofstream(folder / "prefs.json") << R"({"hint_walk": 1, "hint_portal": 1})";
        }) {}
};

TEST_F(HintsDone, AGameStartedAgainShowsThemNoMore) {
  Step(30);
  EXPECT_EQ(Showing(), "");
  EXPECT_FALSE(ArrowShown());
}

// A game started again after the first tame: a corpse shows no hint.
class TameHintDone : public Hints {
 public:
  TameHintDone()
      : Hints(11, engine::services::AdFill::kFill, [](const std::filesystem::path& folder) {
          std::ofstream(folder / "prefs.json")
              << R"({"hint_walk": 1, "hint_portal": 1, "hint_tame": 1})";
        }) {}
};

TEST_F(TameHintDone, ACorpseInAGameStartedAgainShowsNoHint) {
  Step(2);
  game::Corpse& corpse = ACorpse();
  ASSERT_TRUE(corpse.tameBtn->gameObject().activeInHierarchy());
  EXPECT_EQ(Showing(), "");
}

}  // namespace
}  // namespace live
