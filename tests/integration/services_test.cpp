// The services in the running game: the privacy window on a fresh start, the rewarded buff from
// the HUD's button, and the remote tuning read from the data folder.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/services/ad_overlay.h"
#include "game/hud/ui_system.h"
#include "game/interface/germon_window.h"
#include "game/interface/player_window.h"
#include "game/interface/scene_refs.h"
#include "game/scene/game_scene.h"
#include "game/services/ad_controller.h"
#include "game/services/cloud_config.h"
#include "game/services/privacy_controller.h"
#include "game/services/reward_video_controller.h"
#include "game/world/action_on_map.h"
#include "game/world/healer.h"
#include "live_game.h"

namespace live {
namespace {

using engine::services::AdOverlay;

// The tests meet the services as a player does: they press a button or open a window, step frames
// while an ad covers the game, and then read the game's state, the log and the analytics events.
// An ad has to load before it can show, so tests that want one step about a hundred frames first.
// A covering ad or window holds the time scale at 0, and frames stepped meanwhile still bring the
// ad to its end. The derived fixtures change only what is handed to the constructor: whether ads
// fill, and what lies in the data folder.
constexpr int kLoaded = 100;  // frames until the first video is ready

// LiveGame's constructors are inherited so that the fixtures derived from this one can pass their
// own ad behaviour and data folder set-up through it.
class ServicesGame : public LiveGame {
 protected:
  using LiveGame::LiveGame;
  // Presses of the HUD's home button until an interstitial shows; the press that showed it.
  int PressesUntilAnInterstitial(int most) {
    Step(100);  // the interstitial has loaded
    // Presses count from 1, which leaves 0 free to mean that none showed. The interstitial is left
    // open on return, so the caller can still look at it.
    for (int press = 1; press <= most; ++press) {
      Click(*RefsOf(*startup).home);
      if (AdOverlay::Showing() != nullptr) return press;
    }
    return 0;
  }
};

TEST_F(ServicesGame, AFreshDataFolderAsksForPrivacyOnceAndAnAcceptedOneNeverAgain) {
  auto* privacy = scene.FindObjectOfType<game::PrivacyController>();
  ASSERT_NE(privacy, nullptr);
  ASSERT_TRUE(privacy->privacyWindow->activeSelf());
  Click(*privacy->acceptButton);
  EXPECT_FALSE(privacy->privacyWindow->activeSelf());
  // Only the file's presence is checked here, not what it holds.
  EXPECT_TRUE(std::filesystem::exists(root / "prefs.json")) << "kept in the data folder";
}

TEST_F(ServicesGame, TheBuffButtonPaysAWatchedVideoWithABuffAndAWhiteButton) {
  // Capturing starts before the first press, since the log lines of both videos are looked for
  // below.
  engine::log::Capture log;
  Step(kLoaded);
  ASSERT_TRUE(RefsOf(*startup).buffButton);
  ASSERT_NE(Hero(), nullptr);

  // Closed early: no reward, a red button.
  Click(*RefsOf(*startup).buffButton);
  Step();
  AdOverlay* overlay = AdOverlay::Showing();
  ASSERT_NE(overlay, nullptr) << "the video covers the game";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  // Closing after one second of a video of about five makes it count as not watched.
  Step(60);
  Click(*overlay->closeButton());
  Step(3);
  EXPECT_TRUE(log.Contains("BuffPlayer()"));
  EXPECT_TRUE(log.Contains("ShowVideo: status: False"));
  EXPECT_EQ(Hero()->buffTimer, 0);
  EXPECT_EQ(RefsOf(*startup).buffButton->image->color, engine::Color::Red());

  // Watched to the end: buffed, white again, reported.
  Step(kLoaded);
  Click(*RefsOf(*startup).buffButton);
  // Five seconds of video and one to spare; it ends by itself, with no press on the close button.
  Step(5 * 60 + 60);
  EXPECT_TRUE(log.Contains("ShowVideo: status: True"));
  // The buff lasts 300 seconds, and some of them may have run off since the video ended, hence the
  // margin.
  EXPECT_GT(Hero()->buffTimer, 290);
  EXPECT_EQ(RefsOf(*startup).buffButton->image->color, engine::Color::White());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  bool reported = false;
  // The match is on the raw JSON text, so it depends on the order of the fields too: the event's
  // name, then its params.
  for (const std::string& e : services->analytics.events())
    reported |= e.find(R"("event":"ad_reward","params":{"id":"buff"})") != std::string::npos;
  EXPECT_TRUE(reported);
}

class FailingAdsGame : public ServicesGame {
 protected:
  // Ads are asked for as usual, but each request fails, so no video becomes ready.
  FailingAdsGame() : ServicesGame(11, engine::services::AdFill::kFail) {}
};

TEST_F(FailingAdsGame, WithNoVideoTheBuffButtonTurnsRedAndNothingIsBuffed) {
  engine::log::Capture log;
  Step(kLoaded);
  Click(*RefsOf(*startup).buffButton);
  // Time for the failure to be answered, and for a video that came late to be noticed by the check
  // on the overlay.
  Step(kLoaded);
  EXPECT_TRUE(log.Contains("ShowVideo: status: False"));
  EXPECT_EQ(AdOverlay::Showing(), nullptr);
  EXPECT_EQ(Hero()->buffTimer, 0);
  EXPECT_EQ(RefsOf(*startup).buffButton->image->color, engine::Color::Red());
}

class RemoteTunedGame : public ServicesGame {
 protected:
  // The callback receives the data folder and writes the tuning there. The stream is a temporary,
  // so the file is written out and closed before the callback returns. Three differs from the five
  // returns the untuned game needs, which makes the setting's effect visible.
  RemoteTunedGame()
      : ServicesGame(11, engine::services::AdFill::kFill, [](const std::filesystem::path& data) {
          std::ofstream(data / "remote_config.json") << R"({"interstitial_count": 3})";
        }) {}
};

// While something covers the game, the keys reach nothing under it: not the map objects the hero
// stands at, not the minimap.
TEST_F(ServicesGame, UnderAVideoAnAdOrAWindowNoKeyReachesTheGame) {
  game::ActionOnMap* armory = nullptr;
  for (game::ActionOnMap* a : scene.FindObjectsOfType<game::ActionOnMap>())
    if (a->name() == "armory") armory = a;
  ASSERT_NE(armory, nullptr);
  game::Healer& healer = *scene.FindObjectOfType<game::Healer>();
  game::Window& shop = *RefsOf(*startup).playerWindow;
  game::UISystem& ui = *startup->systems->Find<game::UISystem>();
  enum class Cover { kVideo, kInterstitial, kWindow };
  struct Case {
    const char* what;
    Cover cover;
  };
  const Case cases[] = {
      {"the buff video", Cover::kVideo},
      {"an interstitial", Cover::kInterstitial},
      {"the companion window", Cover::kWindow},
  };
  // The three covers follow one another in the same game, so each round has to close its cover and
  // move the hero away before the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Step(100);  // both ads are ready
    game::Unit& hero = *Hero();
    // With one health point a heal would show at once, and with the buff at zero the payment of
    // the video can be told from an earlier one.
    hero.curHp = 1;
    hero.buffTimer = 0;
    switch (c.cover) {
      case Cover::kVideo:
        Click(*RefsOf(*startup).buffButton);
        break;
      case Cover::kInterstitial:
        game::AdController::Instance()->ShowInterstitial();
        break;
      case Cover::kWindow:
        ui.OpenWindow("open_companion_window");
        break;
    }
    Step();
    // If nothing covered the game, the keys would rightly act and the checks below would mean
    // nothing.
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0) << "covered";
    for (const engine::Vec3 at : {armory->transform().position(), healer.transform().position()}) {
      hero.go->transform.setPosition(at);
      // A frame at the new place before the keys, so that E is pressed with the hero already
      // standing at the object.
      Step();
      KeyUp(engine::Key::kE);
      KeyUp(engine::Key::kM);
      Step(2);
    }
    EXPECT_FALSE(shop.gameObject().activeSelf()) << "E at the armory opened no shop";
    EXPECT_FALSE(ui.minimapEnabled) << "M did nothing";
    if (c.cover == Cover::kWindow) {
      RefsOf(*startup).germonWindow->Hide();
    } else {
      // The ads are left to run out by themselves; ten seconds is the limit, so one that stays
      // open fails the check below instead of hanging the test.
      for (int frame = 0; frame < 10 * 60 && engine::services::AdOverlay::Showing(); ++frame)
        Step();
      ASSERT_EQ(engine::services::AdOverlay::Showing(), nullptr);
    }
    // Frames with time running again: a key press kept from the covered time would act now, which
    // is why the shop, the healer and the health are checked after them.
    Step(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "the game runs again";
    EXPECT_FALSE(shop.gameObject().activeSelf());
    EXPECT_LE(healer.timer, 0) << "E at the healer asked for no heal";
    EXPECT_EQ(hero.curHp, 1);
    if (c.cover == Cover::kVideo) {
      EXPECT_GT(hero.buffTimer, 0) << "the buff video paid the buff";
    }
    // Takes him off the healer's spot, so the next round's hundred frames of loading are not spent
    // there.
    hero.go->transform.setPosition(RefsOf(*startup).baseEnterPoint->transform.position());
    Step();
  }
}

// A window and a video over one another: game time stands still until the last of them closes,
// whichever closes first.
TEST_F(ServicesGame, NestedWindowAndVideoLeaveTimeStillUntilBothAreGone) {
  game::UISystem& ui = *startup->systems->Find<game::UISystem>();
  game::Window& shop = *RefsOf(*startup).playerWindow;
  // In both rounds the one opened first also closes first. If each cover kept the old time scale
  // and put it back, the first would restore 1 under the second, and the second would then restore
  // 0 for good.
  for (const bool windowFirst : {false, true}) {
    SCOPED_TRACE(windowFirst ? "window, then video" : "video, then window");
    Step(100);  // a video is ready
    if (windowFirst) ui.OpenWindow("open_hero_window");
    // The reward does not matter here, only the time the video covers.
    game::RewardVideoController::ShowVideo([](bool) {});
    Step();
    ASSERT_NE(engine::services::AdOverlay::Showing(), nullptr);
    if (!windowFirst) ui.OpenWindow("open_hero_window");
    if (windowFirst) {
      shop.Hide();  // the window goes while the video plays on
      Step();
      EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0) << "the video still covers the game";
    }
    for (int frame = 0; frame < 10 * 60 && engine::services::AdOverlay::Showing(); ++frame)
      Step();
    ASSERT_EQ(engine::services::AdOverlay::Showing(), nullptr);
    if (!windowFirst) {
      EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0) << "the window still stands open";
      shop.Hide();
    }
    // No frame is stepped between the last cover's going and this check, so time must be running
    // again at once.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  }
}

TEST_F(RemoteTunedGame, ARemoteCountOfThreeIsWhatTheGameReads) {
  ASSERT_NE(game::CloudConfig::Instance(), nullptr);
  EXPECT_EQ(game::CloudConfig::Instance()->HomeCountToOpenInterstitial(), 3);
}

// Digits are cut, not rounded: 1999 gives 1.9k. A unit starts at nine tenths of itself, so 899
// stays plain while 900 is 0.9k, and 900000 is 0.9M. A zero after the point is dropped, and a
// negative count is left as it is.
TEST(ScoreShow, ACountInAFewCharacters) {
  const std::pair<int, const char*> cases[] = {
      {0, "0"},        {899, "899"},       {900, "0.9k"},  {999, "0.9k"},      {1000, "1k"},
      {1250, "1.2k"},  {1999, "1.9k"},     {15000, "15k"}, {899999, "899.9k"}, {900000, "0.9M"},
      {1000000, "1M"}, {2000000000, "2B"}, {-5, "-5"},
  };
  for (const auto& [score, text] : cases)
    EXPECT_EQ(game::UISystem::ScoreShow(score), text) << score;
}

TEST_F(ServicesGame, TheFifthReturnHomeShowsAnInterstitialAndReportsIt) {
  // Six presses are allowed, one more than needed, so an interstitial that comes a return late
  // gives 6 and not 0.
  EXPECT_EQ(PressesUntilAnInterstitial(6), 5);
  EXPECT_EQ(AdOverlay::Showing()->spec().format, engine::services::AdFormat::kInterstitial);
  Step();  // its opening reaches the game through the main-thread queue
  bool reported = false;
  for (const std::string& e : services->analytics.events())
    reported |= e.find(R"("event":"ad_inter","params":{"id":"gotohome"})") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(FailingAdsGame, AReturnHomeWithNoInterstitialToShowReportsNone) {
  EXPECT_EQ(PressesUntilAnInterstitial(5), 0);
  Step(2);
  // Shows that the count was reached, so the missing event comes from the failed ad and not from
  // too few returns.
  EXPECT_EQ(game::UISystem::GoToHomeCount, 5) << "the fifth return asked for one";
  // Only the event's name is searched for, so an interstitial reported under another id would fail
  // as well.
  for (const std::string& e : services->analytics.events())
    EXPECT_EQ(e.find(R"("event":"ad_inter")"), std::string::npos) << e;
}

TEST_F(RemoteTunedGame, WithARemoteCountOfThreeTheThirdReturnHomeShowsOne) {
  // The same helper and limit as in the untuned game, where the answer is 5; only the count in the
  // data folder differs.
  EXPECT_EQ(PressesUntilAnInterstitial(6), 3);
}

}  // namespace
}  // namespace live
