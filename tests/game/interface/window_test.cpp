/*
 * Covers the base window, which stops game time while it is shown, and the item window, which
 * shows and hides without touching time or the log. Both are called through a Window reference, so
 * the second test also checks that the overrides are reached.
 */
#include "game/interface/window.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/interface/item_window.h"
#include "interface_fixture.h"

namespace game {
namespace {

class WindowTest : public testing::SceneFixture {};

TEST_F(WindowTest, ShowStopsGameTimeAndHideRestartsIt) {
  engine::GameObject& go = scene.CreateObject("playerWindow");
  go.SetActive(false);
  Window& window = go.AddBehaviour<Window>();
  engine::log::Capture log;

  window.Show();
  EXPECT_TRUE(go.activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0);
  // The delta time is worked out when a frame begins, so the zero scale is seen after one.
  Frame();
  EXPECT_EQ(engine::Time::deltaTime(), 0) << "game time stands still";

  window.Hide();
  EXPECT_FALSE(go.activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(log.Texts(engine::log::Level::kDebug),
            (std::vector<std::string>{"win: playerWindow show()", "win: playerWindow hide()"}));
}

TEST_F(WindowTest, TheItemWindowOnlyShowsAndHidesThroughTheBase) {
  engine::GameObject& go = scene.CreateObject("itemWindow");
  go.SetActive(false);
  Window& window = go.AddBehaviour<ItemWindow>();
  engine::log::Capture log;
  window.Show();
  EXPECT_TRUE(go.activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  // An unusual scale: a Hide that reset the time to 1 would be noticed.
  engine::Time::setTimeScale(0.5f);
  window.Hide();
  EXPECT_FALSE(go.activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace game
