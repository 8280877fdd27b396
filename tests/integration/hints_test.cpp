// The first game's hints: each shows until the player has done what it asks, and a game started
// again after that shows it no more.

#include <fstream>

#include "engine/core/storage.h"
#include "game/interface/first_game_hints.h"
#include "game/world/gen_portal_system.h"
#include "live_game.h"

namespace live {
namespace {

class Hints : public LiveGame {
 protected:
  using LiveGame::LiveGame;
  [[nodiscard]] std::string Showing() const { return startup->hints->showing(); }
  [[nodiscard]] bool ArrowShown() const {
    return startup->hints->arrow->gameObject().activeInHierarchy();
  }
};

TEST_F(Hints, WalkThenPortalEachUntilDoneAndKeptAsDone) {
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

}  // namespace
}  // namespace live
