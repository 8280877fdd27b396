/*
 * Runs rewarded and interstitial ads through AdController and the static RewardVideoController
 * calls, against a network told to fill, fail or stay silent. A video request waits in the
 * rewarded slot as _videoRequest until a load or the overlay settles it, and its callback hears
 * the result in a later Step. The slot holds one request at a time, so a newer one displaces a
 * waiting one, which hears false. Tests advance frames with Step, 60 to the second, and call
 * StartAds before any request that should be answered.
 */
#include <gtest/gtest.h>

#include "engine/services/ad_overlay.h"
#include "game/services/reward_video_controller.h"
#include "services_fixture.h"

namespace game {
namespace {

using engine::services::AdFill;
using engine::services::AdOverlay;
using Level = engine::log::Level;

using AdsTest = ServicesTest;

TEST_F(AdsTest, BothSlotsLoadOnTheNetworksThreadAndAnswerOnTheMainThread) {
  engine::log::Capture log;
  AdController& ads = StartAds();
  Step();
  EXPECT_TRUE(log.Contains("Loading the rewarded ad."));
  EXPECT_TRUE(log.Contains("Loading the interstitial ad."));
  EXPECT_TRUE(log.Contains("Vunar Started"));
  EXPECT_FALSE(ads._adVideoReward->IsLoaded());
  // The load ends at a fixed frame, so the test can count frames instead of waiting for the
  // network's thread: one Step is too few, kLoadFrames more are enough.
  Step(kLoadFrames);
  EXPECT_TRUE(ads._adVideoReward->IsLoaded()) << "answered at the fixed frame, headless";
  EXPECT_TRUE(ads._adInterstitial->_interstitialAd);
  EXPECT_EQ(ads._adVideoReward->_adUnitId, "lan-unit-1/1");
  EXPECT_EQ(ads._adInterstitial->key, "lan-unit-1/2");

  Answers answers;
  // The video is ready already, yet the answer is held until the next Step, so a caller can finish
  // its own work before its callback runs.
  RewardVideoController::LoadVideo(answers.Callback());
  EXPECT_TRUE(answers.statuses.empty()) << "never answered inside the call";
  Step();
  EXPECT_EQ(answers.statuses, std::vector<bool>{true});
  EXPECT_FALSE(answers.offMainThread);
  EXPECT_TRUE(ads._adVideoReward->IsLoaded()) << "asking does not use the video up";
}

TEST_F(AdsTest, TheTestSwitchPicksTheSampleUnits) {
  // The switch is set while the object is inactive and before StartAds, so it is already true when
  // the component is activated and when the controller picks its units.
  engine::GameObject& debug = scene.CreateObject("ShowDebug");
  debug.SetActive(false);
  debug.AddBehaviour<ShowDebug>().enableTestAd = true;
  debug.SetActive(true);
  AdController& ads = StartAds();
  EXPECT_EQ(ads._adVideoReward->_adUnitId, AdKeys::testRewardId);
  EXPECT_EQ(ads._adInterstitial->key, AdKeys::testInterId);
  Step(kLoadFrames + 1);
  RewardVideoController::ShowVideo([](bool) {});
  Step();
  ASSERT_NE(AdOverlay::Showing(), nullptr);
  EXPECT_TRUE(AdOverlay::Showing()->spec().testAd) << "the video says it is a test ad";
}

// Every way a show request can end, each answered exactly once.
TEST_F(AdsTest, AShowRequestIsAlwaysAnsweredOnce) {
  struct Case {
    const char* what;
    AdFill fill;
    bool waitForLoad;       // the request comes once a video is ready
    long closeAfterFrames;  // 0: watch to the end
    std::vector<bool> heard;
    bool overlayShown;
  };
  // Only a video that runs to its end pays. With a length of 2 seconds, closing at 60 frames is
  // one second in, so that row hears false. A failed load and a silent network also end in false,
  // but without an overlay.
  const Case cases[] = {
      {"watched to the end", AdFill::kFill, true, 0, {true}, true},
      {"asked before any video was ready: plays once loaded",
       AdFill::kFill,
       false,
       0,
       {true},
       true},
      {"closed early", AdFill::kFill, true, 60, {false}, true},
      {"the load fails", AdFill::kFail, false, 0, {false}, false},
      {"the network never answers", AdFill::kSilent, false, 0, {false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdController& ads = StartAds(c.fill, 2);
    if (c.waitForLoad) Step(kLoadFrames + 1);
    Answers answers;
    bool sawOverlay = false;
    RewardVideoController::ShowVideo(answers.Callback());
    // Long enough for a load, the video, and the network's wait to run out.
    for (long f = 0; f < 60 * 12 && answers.statuses.empty(); ++f) {
      // The overlay is looked for after each frame, since it may be gone again by the time the
      // loop ends.
      Step();
      if (AdOverlay* overlay = AdOverlay::Showing()) {
        sawOverlay = true;
        // elapsed is in seconds, so times 60 it compares with a frame count. A limit of 0 never
        // clicks and lets the video run out.
        if (c.closeAfterFrames > 0 &&
            overlay->elapsed() * 60 >= static_cast<float>(c.closeAfterFrames))
          Click(*overlay->closeButton());
      }
    }
    // Two more seconds leave time for a second answer, which would make statuses longer than
    // heard.
    Step(120);
    EXPECT_EQ(answers.statuses, c.heard);
    EXPECT_FALSE(answers.offMainThread);
    EXPECT_EQ(sawOverlay, c.overlayShown);
    EXPECT_EQ(AdOverlay::Showing(), nullptr);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "game time runs again";
    EXPECT_EQ(ads._adVideoReward->_videoRequest, nullptr);
    ads.gameObject().Destroy();
    Step();
  }
}

TEST_F(AdsTest, AWatchedVideoPaysOnceAndItsClosingFetchesTheNext) {
  AdController& ads = StartAds(AdFill::kFill, 1);
  Step(kLoadFrames + 1);
  // Taken after the first loads, so the difference counts only what the closing starts. The cast
  // relies on the fixture keeping a LocalAdNetwork in services->ads.
  const int loadsBefore =
      static_cast<engine::services::LocalAdNetwork*>(services->ads.get())->loadCount();
  Answers answers;
  RewardVideoController::ShowVideo(answers.Callback());
  Step();
  ASSERT_NE(AdOverlay::Showing(), nullptr);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0) << "the game waits while the video plays";
  // 60 frames for the 1-second video and 60 to spare. Nothing is clicked: the overlay closes by
  // itself at the end, which starts the reload. The frames left after that must be fewer than
  // kLoadFrames, or the next video would already be loaded at the check below.
  Step(60 + 60);
  EXPECT_EQ(answers.statuses, std::vector<bool>{true});
  EXPECT_EQ(AdOverlay::Showing(), nullptr);
  EXPECT_FALSE(ads._adVideoReward->IsLoaded()) << "the shown video is used up";
  EXPECT_EQ(static_cast<engine::services::LocalAdNetwork*>(services->ads.get())->loadCount(),
            loadsBefore + 1);
  Step(kLoadFrames + 1);
  EXPECT_TRUE(ads._adVideoReward->IsLoaded());
  EXPECT_EQ(answers.statuses, std::vector<bool>{true}) << "no second answer";
}

TEST_F(AdsTest, TheNewestRequestIsTheOneAnswered) {
  StartAds(AdFill::kFill, 1);
  Answers older, newer;
  RewardVideoController::ShowVideo(older.Callback());
  // No Step lies between the two calls, so this one finds the first still waiting for the load and
  // takes its place.
  RewardVideoController::ShowVideo(newer.Callback());
  Step();
  EXPECT_EQ(older.statuses, std::vector<bool>{false}) << "replaced: it will never pay";
  Step(kLoadFrames + 60 + 60);
  EXPECT_EQ(newer.statuses, std::vector<bool>{true});
  EXPECT_EQ(older.statuses, std::vector<bool>{false});
}

TEST_F(AdsTest, AShowAfterAnAnsweredLoadRequestIsPaid) {
  // The death window asks whether a video is ready, then the player presses revive.
  StartAds(AdFill::kFill, 1);
  Answers ready, revive;
  RewardVideoController::LoadVideo(ready.Callback());
  Step(kLoadFrames + 1);
  EXPECT_EQ(ready.statuses, std::vector<bool>{true});
  // The load request was answered and let go, so this show does not send it a false, as replacing
  // a waiting request would.
  RewardVideoController::ShowVideo(revive.Callback());
  Step(60 + 60);
  EXPECT_EQ(revive.statuses, std::vector<bool>{true});
  EXPECT_EQ(ready.statuses, std::vector<bool>{true}) << "the load request heard once";
}

// A caller that no longer wants its video: a waiting request hears false once and nothing
// plays for it; an answered or replaced one hears nothing more.
TEST_F(AdsTest, AWithdrawnRequestHearsFalseOnceAndNothingPlaysForIt) {
  struct Case {
    const char* what;
    bool show;           // a show request, else a load request
    bool answerFirst;    // withdrawn only once the load has answered it
    bool replacedFirst;  // a newer request took its place before
    std::vector<bool> heard;
  };
  const Case cases[] = {
      {"a show waiting for its load", true, false, false, {false}},
      {"a load waiting for its answer", false, false, false, {false}},
      {"a load already answered", false, true, false, {true}},
      {"a show already replaced", true, false, true, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdController& ads = StartAds(AdFill::kFill, 1);
    Answers answers, newer;
    const RewardVideoController::Ticket ticket =
        c.show ? RewardVideoController::ShowVideo(answers.Callback())
               : RewardVideoController::LoadVideo(answers.Callback());
    if (c.answerFirst) Step(kLoadFrames + 1);
    // Being replaced already tells the first request false. Withdrawing its old ticket must then
    // add no second answer and leave newer waiting for its true.
    if (c.replacedFirst) RewardVideoController::LoadVideo(newer.Callback());
    RewardVideoController::Withdraw(ticket);
    // Covers the whole load plus two seconds, and looks at every frame because a 1-second video
    // could otherwise open and close unseen.
    for (long frame = 0; frame < kLoadFrames + 2 * 60; ++frame) {
      Step();
      ASSERT_EQ(AdOverlay::Showing(), nullptr) << "frame " << frame;
    }
    EXPECT_EQ(answers.statuses, c.heard);
    EXPECT_TRUE(ads._adVideoReward->IsLoaded()) << "the loaded video waits for the next request";
    if (c.replacedFirst) {
      EXPECT_EQ(newer.statuses, std::vector<bool>{true}) << "untouched";
    }
    ads.gameObject().Destroy();
    Step();
  }
}

TEST_F(AdsTest, AFailedLoadAnswersTheWaitingLoadRequestWithFalse) {
  engine::log::Capture log;
  AdController& ads = StartAds(AdFill::kFail);
  Answers answers;
  RewardVideoController::LoadVideo(answers.Callback());
  Step(kLoadFrames + 2);
  EXPECT_EQ(answers.statuses, std::vector<bool>{false});
  EXPECT_EQ(ads._adVideoReward->_videoRequest, nullptr);
  EXPECT_FALSE(log.Texts(Level::kError).empty());
}

TEST_F(AdsTest, AnInterstitialShowsOnlyOnceLoadedAndReloadsAfterClosing) {
  engine::log::Capture log;
  // A length of 3 keeps the ad open past the 2 seconds after which it may be closed; a shorter one
  // could end before the click.
  AdController& ads = StartAds(AdFill::kFill, 3);
  ads.ShowInterstitial();
  EXPECT_EQ(log.Texts(Level::kError),
            std::vector<std::string>{"Interstitial ad is not ready yet."});
  EXPECT_EQ(AdOverlay::Showing(), nullptr);
  Step(kLoadFrames + 1);
  ads.ShowInterstitial();
  EXPECT_TRUE(log.Contains("Showing interstitial ad."));
  AdOverlay* overlay = AdOverlay::Showing();
  ASSERT_NE(overlay, nullptr);
  Step();
  EXPECT_FALSE(overlay->closeButton()->gameObject().activeSelf()) << "no close at once";
  Step(2 * 60);
  ASSERT_EQ(AdOverlay::Showing(), overlay);
  ASSERT_TRUE(overlay->closeButton()->gameObject().activeSelf()) << "closable after 2 s";
  Click(*overlay->closeButton());
  // The click removes the overlay at once, while the slot is checked for having dropped the used
  // ad only after another Step.
  EXPECT_EQ(AdOverlay::Showing(), nullptr);
  Step();
  EXPECT_FALSE(ads._adInterstitial->_interstitialAd) << "a fresh one is loading";
  Step(kLoadFrames + 1);
  EXPECT_TRUE(ads._adInterstitial->_interstitialAd);
}

TEST_F(AdsTest, WithoutAControllerNothingIsAskedOrAnswered) {
  StartServices();
  // Making and destroying the controller puts its singleton into the closing state, so the
  // requests below find none and do not create one.
  AdController& ads = scene.CreateObject("AdController").AddBehaviour<AdController>();
  ads.gameObject().Destroy();
  Step();
  Answers answers;
  RewardVideoController::ShowVideo(answers.Callback());
  RewardVideoController::LoadVideo(answers.Callback());
  // Waits past a full load time. Without a controller a caller does not even hear false, so it
  // must not depend on an answer here.
  Step(kLoadFrames + 10);
  EXPECT_TRUE(answers.statuses.empty());
  EXPECT_EQ(scene.FindObjectOfType<AdController>(), nullptr) << "not made again while closing";
}

}  // namespace
}  // namespace game
