// The pause in the running game: the HUD's button and the keys open the settings window, and
// nothing moves while it shows.

#include "engine/input/input.h"
#include "game/interface/scene_refs.h"
#include "game/interface/settings_window.h"
#include "game/scene/game_scene.h"
#include "live_game.h"

namespace live {
namespace {

class Pause : public LiveGame {
 protected:
  [[nodiscard]] bool Shown() const {
    return RefsOf(*startup).settingsWindow &&
           RefsOf(*startup).settingsWindow->gameObject().activeSelf();
  }
};

TEST_F(Pause, TheHudButtonStopsGameTimeUntilContinue) {
  Step(30);
  Click(ButtonNamed("PauseButton"));
  ASSERT_TRUE(Shown());
  const double at = engine::Time::time();
  const engine::Vec3 heroAt = Hero()->go->transform.position();
  MouseDown({60, 160});  // a drag under the window walks nobody
  Step();
  MouseMove({60, 100});
  Step(120);
  MouseUp({60, 100});
  Step();
  EXPECT_EQ(engine::Time::time(), at) << "game time stands";
  EXPECT_EQ(Hero()->go->transform.position(), heroAt);
  Click(ButtonNamed("ContinueButton"));
  EXPECT_FALSE(Shown());
  Step(10);
  EXPECT_GT(engine::Time::time(), at);
}

TEST_F(Pause, EscAndPToggleTheWindow) {
  for (const engine::Key key : {engine::Key::kEscape, engine::Key::kP}) {
    KeyUp(key);
    Step();
    EXPECT_TRUE(Shown()) << "opened by key " << static_cast<int>(key);
    KeyUp(key);
    Step();
    EXPECT_FALSE(Shown()) << "closed by key " << static_cast<int>(key);
  }
}

TEST_F(Pause, LosingFocusPausesTheGame) {
  scene.NotifyFocus(false);
  scene.NotifyFocus(true);
  const double at = engine::Time::time();
  Step(60);
  EXPECT_TRUE(Shown()) << "the player comes back to the paused window";
  EXPECT_EQ(engine::Time::time(), at);
}

}  // namespace
}  // namespace live
