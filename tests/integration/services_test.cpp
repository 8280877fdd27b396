// The services in the running game: the privacy window on a fresh start, the rewarded buff from
// the HUD's button, and the remote tuning read from the data folder.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/services/ad_overlay.h"
#include "game/interface/ui_system.h"
#include "game/services/cloud_config.h"
#include "game/services/privacy_controller.h"
#include "live_game.h"

namespace live {
namespace {

using engine::services::AdOverlay;

constexpr int kLoaded = 100;  // frames until the first video is ready

class ServicesGame : public LiveGame {
 protected:
  using LiveGame::LiveGame;
  // Presses of the HUD's home button until an interstitial shows; the press that showed it.
  int PressesUntilAnInterstitial(int most) {
    Step(100);  // the interstitial has loaded
    for (int press = 1; press <= most; ++press) {
      Click(*startup->home);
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
  EXPECT_TRUE(std::filesystem::exists(root / "prefs.json")) << "kept in the data folder";
}

TEST_F(ServicesGame, TheBuffButtonPaysAWatchedVideoWithABuffAndAWhiteButton) {
  engine::log::Capture log;
  Step(kLoaded);
  ASSERT_TRUE(startup->buffButton);
  ASSERT_NE(Hero(), nullptr);

  // Closed early: no reward, a red button.
  Click(*startup->buffButton);
  Step();
  AdOverlay* overlay = AdOverlay::Showing();
  ASSERT_NE(overlay, nullptr) << "the video covers the game";
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  Step(60);
  Click(*overlay->closeButton());
  Step(3);
  EXPECT_TRUE(log.Contains("BuffPlayer()"));
  EXPECT_TRUE(log.Contains("ShowVideo: status: False"));
  EXPECT_EQ(Hero()->buffTimer, 0);
  EXPECT_EQ(startup->buffButton->image->color, engine::Color::Red());

  // Watched to the end: buffed, white again, reported.
  Step(kLoaded);
  Click(*startup->buffButton);
  Step(5 * 60 + 60);
  EXPECT_TRUE(log.Contains("ShowVideo: status: True"));
  EXPECT_GT(Hero()->buffTimer, 290);
  EXPECT_EQ(startup->buffButton->image->color, engine::Color::White());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  bool reported = false;
  for (const std::string& e : services->analytics.events())
    reported |= e.find(R"("event":"ad_reward","params":{"id":"buff"})") != std::string::npos;
  EXPECT_TRUE(reported);
}

class FailingAdsGame : public ServicesGame {
 protected:
  FailingAdsGame() : ServicesGame(11, engine::services::AdFill::kFail) {}
};

TEST_F(FailingAdsGame, WithNoVideoTheBuffButtonTurnsRedAndNothingIsBuffed) {
  engine::log::Capture log;
  Step(kLoaded);
  Click(*startup->buffButton);
  Step(kLoaded);
  EXPECT_TRUE(log.Contains("ShowVideo: status: False"));
  EXPECT_EQ(AdOverlay::Showing(), nullptr);
  EXPECT_EQ(Hero()->buffTimer, 0);
  EXPECT_EQ(startup->buffButton->image->color, engine::Color::Red());
}

class RemoteTunedGame : public ServicesGame {
 protected:
  RemoteTunedGame()
      : ServicesGame(11, engine::services::AdFill::kFill, [](const std::filesystem::path& data) {
          std::ofstream(data / "remote_config.json") << R"({"interstitial_count": 3})";
        }) {}
};

TEST_F(RemoteTunedGame, ARemoteCountOfThreeIsWhatTheGameReads) {
  ASSERT_NE(game::CloudConfig::Instance(), nullptr);
  EXPECT_EQ(game::CloudConfig::Instance()->HomeCountToOpenInterstitial(), 3);
}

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
  game::UISystem::GoToHomeCount = 0;
  EXPECT_EQ(PressesUntilAnInterstitial(6), 5);
  EXPECT_EQ(AdOverlay::Showing()->spec().format, engine::services::AdFormat::kInterstitial);
  Step();  // its opening reaches the game through the main-thread queue
  bool reported = false;
  for (const std::string& e : services->analytics.events())
    reported |= e.find(R"("event":"ad_inter","params":{"id":"gotohome"})") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(FailingAdsGame, AReturnHomeWithNoInterstitialToShowReportsNone) {
  game::UISystem::GoToHomeCount = 0;
  EXPECT_EQ(PressesUntilAnInterstitial(5), 0);
  Step(2);
  EXPECT_EQ(game::UISystem::GoToHomeCount, 5) << "the fifth return asked for one";
  for (const std::string& e : services->analytics.events())
    EXPECT_EQ(e.find(R"("event":"ad_inter")"), std::string::npos) << e;
}

TEST_F(RemoteTunedGame, WithARemoteCountOfThreeTheThirdReturnHomeShowsOne) {
  game::UISystem::GoToHomeCount = 0;
  EXPECT_EQ(PressesUntilAnInterstitial(6), 3);
}

}  // namespace
}  // namespace live
