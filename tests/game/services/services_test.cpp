/*
 * Drives the game's analytics, remote settings, review requests and privacy window against real
 * service objects under the headless frame loop. A typical test calls StartServices first, adds a
 * component to the scene, steps some frames, and then reads what the services recorded: event
 * lines, log texts, launch counts or opened addresses. The order matters because static entry
 * points such as Analytics::LevelStart are handed no service and have to find the active one.
 * Saved preferences are unloaded in the middle of a test to imitate a new start of the game.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/storage.h"
#include "engine/services/review_prompt.h"
#include "game/services/analytics.h"
#include "game/services/cloud_config.h"
#include "game/services/privacy_window.h"
#include "game/services/review_controller.h"
#include "services_fixture.h"

namespace game {
namespace {

using Level = engine::log::Level;
using nlohmann::json;

using AnalyticsTest = ServicesTest;

// Parses the recorded lines in sending order; json::parse throws on a malformed line, so a broken
// event fails the calling test.
std::vector<json> Events(const engine::services::Services& s) {
  std::vector<json> out;
  for (const std::string& line : s.analytics.events())
    out.push_back(json::parse(line));
  return out;
}

TEST_F(AnalyticsTest, ALevelStartSendsTheLevelAndThenTheNamedEvent) {
  engine::log::Capture log;
  auto& s = StartServices();
  Analytics::LevelStart(3);
  const std::vector<json> events = Events(s);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["event"], "level_start");
  EXPECT_EQ(events[0]["params"], json({{"id", 3}}));
  // The JSON library compares numbers by value, so 3.0 would equal 3 above; the integer type needs
  // its own check.
  EXPECT_TRUE(events[0]["params"]["id"].is_number_integer());
  EXPECT_EQ(events[1]["event"], "level_start3");
  EXPECT_EQ(events[1]["params"], json::object());
  EXPECT_TRUE(log.Contains("Log event level_start3"));

  // The same lines, in order, in the data folder's file.
  std::ifstream file(root / "analytics.jsonl");
  std::string line;
  std::vector<json> written;
  while (std::getline(file, line))
    written.push_back(json::parse(line));
  EXPECT_EQ(written, events);
  EXPECT_TRUE(written[0]["t"].is_number());
}

// Integers of both widths arrive as 64-bit, float and double as double, and a bool as the text
// True. An empty any and a type with no mapping, here a vector, are left out, so eight added
// values give six parameters.
TEST(EventBundle, ParametersFollowTheValuesKindInOrder) {
  EventBundle bundle("ad_reward");
  bundle.Add("s", "revive")
      .Add("l", std::int64_t{1} << 40)
      .Add("i", 7)
      .Add("f", 1.5f)
      .Add("d", 0.25)
      .Add("b", true)
      .Add("none", std::any())
      .Add("other", std::vector<int>{1});
  std::vector<std::string> names;
  for (const auto& p : bundle.ToParameters())
    names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"s", "l", "i", "f", "d", "b"}));
  using V = decltype(engine::services::AnalyticsParameter::value);
  const auto params = bundle.ToParameters();
  EXPECT_EQ(params[0].value, V(std::string("revive")));
  EXPECT_EQ(params[1].value, V(std::int64_t{1} << 40));
  EXPECT_EQ(params[2].value, V(std::int64_t{7}));
  // 1.5 has an exact binary form, so widening the float to double gives exactly 1.5 and plain
  // equality is enough.
  EXPECT_EQ(params[3].value, V(1.5));
  EXPECT_EQ(params[4].value, V(0.25));
  EXPECT_EQ(params[5].value, V(std::string("True")));
  EXPECT_EQ(EventBundle("ad_reward").Add("id", "revive").ToString(), "ad_reward[id:revive]");
  // The text form keeps the empty value as [n:], unlike ToParameters, which drops it.
  EXPECT_EQ(EventBundle("e").Add("a", false).Add("n", std::any()).ToString(), "e[a:False][n:]");
  EXPECT_THROW(EventBundle("e").Add("id", 1).Add("id", 2), std::invalid_argument);
}

using CloudConfigTest = ServicesTest;

TEST_F(CloudConfigTest, TheInterstitialCountComesFromTheRemoteFileWhenItIsAWholeNumber) {
  struct Case {
    const char* file;  // nullptr: no remote file
    int count;
    bool warns;
  };
  // Zero and a whole number written as text are accepted. A fraction, a negative, a number beyond
  // int, a bool and broken JSON each leave the default of 5 and warn once, while a missing file
  // leaves it silently.
  const Case cases[] = {
      {nullptr, 5, false},
      {R"({"interstitial_count": 3})", 3, false},
      {R"({"interstitial_count": "4"})", 4, false},
      {R"({"interstitial_count": 0})", 0, false},
      {R"({"interstitial_count": 2.5})", 5, true},
      {R"({"interstitial_count": -1})", 5, true},
      {R"({"interstitial_count": "often"})", 5, true},
      {R"({"interstitial_count": 99999999999})", 5, true},
      {R"({"interstitial_count": true})", 5, true},
      {R"(not json)", 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "no file");
    std::filesystem::create_directories(root);
    std::filesystem::remove(root / "remote_config.json");
    if (c.file) std::ofstream(root / "remote_config.json") << c.file;
    engine::log::Capture log;
    // Replaces the services of the previous case, after this case's file is in place, so no value
    // fetched earlier carries over.
    StartServices();
    auto& config = scene.CreateObject("CloudConfig").AddBehaviour<CloudConfig>();
    EXPECT_EQ(config.HomeCountToOpenInterstitial(), 5) << "the default until active";
    Step();
    EXPECT_EQ(log.Texts(Level::kWarn).size(), c.warns ? 1u : 0u)
        << "a bad value is told of as it becomes active, before the game reads it";
    EXPECT_EQ(config.HomeCountToOpenInterstitial(), c.count);
    // Read twice on purpose: a second read must give the same count and must not add a second
    // warning.
    EXPECT_EQ(config.HomeCountToOpenInterstitial(), c.count);
    Step(3);
    EXPECT_EQ(log.Texts(Level::kWarn).size(), c.warns ? 1u : 0u) << "one warning per value";
    config.gameObject().Destroy();
    Step();
  }
}

using ReviewTest = ServicesTest;

// Level 3 is logged and goes no further; level 4 starts a routine that needs later frames before
// it launches the prompt and sends review_requested with id 4.
TEST_F(ReviewTest, EvenLevelsPromptAndALaunchedPromptIsReported) {
  auto& s = StartServices();
  auto& review = scene.CreateObject("ReviewController").AddBehaviour<ReviewController>();
  Step();
  engine::log::Capture log;
  ReviewController::RequestStatic(3);
  EXPECT_TRUE(log.Contains("Request Review 3"));
  EXPECT_EQ(review.routinesRunning(), 0) << "odd levels do nothing more";
  ReviewController::RequestStatic(4);
  EXPECT_TRUE(log.Contains("Request Review 4"));
  EXPECT_EQ(review.routinesRunning(), 1);
  EXPECT_TRUE(s.analytics.events().empty()) << "the routine waits for later frames";
  Step(4);
  EXPECT_EQ(review.routinesRunning(), 0);
  const std::vector<json> events = Events(s);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "review_requested");
  EXPECT_EQ(events[0]["params"]["id"], 4);
  EXPECT_EQ(s.review.launches(), 1);
}

TEST_F(ReviewTest, AFailedRequestSendsNothing) {
  auto& s = StartServices();
  engine::services::ReviewService failing(
      {.showPrompt = false, .failRequests = true, .style = {}, .today = {}});
  auto& review = scene.CreateObject("ReviewController").AddBehaviour<ReviewController>();
  Step();
  // Swaps in a local service that refuses requests. The routine then ends by itself, with neither
  // a launch nor an event, so it is finished before the local object goes away.
  review._reviewManager = &failing;
  review.Request(6);
  Step(4);
  EXPECT_EQ(review.routinesRunning(), 0);
  EXPECT_TRUE(s.analytics.events().empty());
  EXPECT_EQ(failing.launches(), 0);
}

TEST_F(ReviewTest, InTheWindowThePromptWaitsForTheAnswerWithTheGamePaused) {
  auto& s = StartServices();
  engine::services::ReviewService prompting(
      {.showPrompt = true, .failRequests = false, .style = {}, .today = {}});
  auto& review = scene.CreateObject("ReviewController").AddBehaviour<ReviewController>();
  Step();
  review._reviewManager = &prompting;
  review.Request(2);
  Step(3);
  auto* prompt = scene.FindObjectOfType<engine::services::ReviewPrompt>();
  ASSERT_NE(prompt, nullptr);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
  // Frames keep running while the time scale is 0, so the event would show up here if the routine
  // did not wait for the answer.
  Step(30);
  EXPECT_TRUE(s.analytics.events().empty()) << "not launched until answered";
  // Click spends two frames, one for the press and one for the release; the two further steps give
  // the routine time to resume and report.
  Click(*prompt->laterButton());
  Step(2);
  EXPECT_EQ(scene.FindObjectOfType<engine::services::ReviewPrompt>(), nullptr);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(prompting.lastAnswer(), "later");
  ASSERT_EQ(Events(s).size(), 1u) << "the store decides; a launch is reported either way";
}

TEST_F(ReviewTest, TheStoreShowsThreePromptsAYearAndEveryLaunchIsStillReported) {
  auto& s = StartServices();
  int today = 19000;
  // The clock callback holds today by reference, so each change the test makes to the variable is
  // the day the store sees next.
  engine::services::ReviewService store(
      {.showPrompt = true, .failRequests = false, .style = {}, .today = [&today] {
         return today;
       }});
  auto& review = scene.CreateObject("ReviewController").AddBehaviour<ReviewController>();
  Step();
  review._reviewManager = &store;
  // Every second dungeon for a month: the store puts up three prompts, then holds back.
  for (int level = 2; level <= 12; level += 2, ++today) {
    SCOPED_TRACE(testing::Message() << "level " << level);
    review.Request(level);
    Step(3);
    auto* prompt = scene.FindObjectOfType<engine::services::ReviewPrompt>();
    // Levels 2, 4 and 6 fall on days 19000 to 19002 and use up the three prompts; levels 8, 10 and
    // 12 must get none.
    ASSERT_EQ(prompt != nullptr, level <= 6);
    if (prompt) Click(*prompt->laterButton());
    Step(2);
    EXPECT_EQ(review.routinesRunning(), 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "the game is never left paused";
  }
  // Held-back requests are counted apart from launches, 3 and 3, yet all six levels are reported,
  // since the game sends its event whether or not a prompt appeared.
  EXPECT_EQ(store.launches(), 3);
  EXPECT_EQ(store.heldBack(), 3);
  std::vector<int> reported;
  for (const json& e : Events(s))
    if (e["event"] == "review_requested") reported.push_back(e["params"]["id"].get<int>());
  EXPECT_EQ(reported, (std::vector<int>{2, 4, 6, 8, 10, 12}));

  // The next start, a year after the first prompt, has room for one again.
  engine::PlayerPrefs::Unload();
  // Exactly one period after the prompt of day 19000 a new one has to appear, which pins the
  // boundary: a full period later, the first prompt no longer counts.
  today = 19000 + engine::services::ReviewQuota::kPeriodDays;
  review.Request(14);
  Step(3);
  EXPECT_NE(scene.FindObjectOfType<engine::services::ReviewPrompt>(), nullptr);
}

using PrivacyTest = ServicesTest;

TEST_F(PrivacyTest, AFreshStartAsksUntilTheGuestAcceptsAndThenNeverAgain) {
  auto& s = StartServices();
  engine::SpriteLibrary noSprites;
  PrivacyController& privacy = MakePrivacyWindow(scene, noSprites);
  privacy.PolicyUrl = "https://packwarden.example/privacy.txt";
  Step();
  ASSERT_TRUE(privacy.privacyWindow->activeSelf()) << "a fresh install asks";

  Click(*privacy.privacyButton);
  EXPECT_TRUE(privacy.privacyWindow->activeSelf()) << "reading the policy leaves it open";
  EXPECT_EQ(s.browser.opened(), std::vector<std::string>{privacy.PolicyUrl});

  Click(*privacy.acceptButton);
  EXPECT_FALSE(privacy.privacyWindow->activeSelf());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("privacy_accepted"), 1);

  // The next start, from what the data folder kept.
  privacy.gameObject().Destroy();
  Step();
  // Dropping the loaded preferences forces the second window to take the acceptance from storage,
  // so this also proves that accepting saved it.
  engine::PlayerPrefs::Unload();
  PrivacyController& again = MakePrivacyWindow(scene, noSprites);
  Step();
  EXPECT_FALSE(again.privacyWindow->activeSelf());
}

TEST(Browser, OpensOnlyWebAddresses) {
  engine::log::Capture log;
  engine::services::Browser browser(false);
  // Two of these lack a host and one has a space in it; the rest have a foreign scheme or are
  // empty.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://", "", "http:///x",
                          "https://a b", "ftp://host/x"})
    EXPECT_FALSE(browser.OpenUrl(bad)) << bad;
  EXPECT_TRUE(browser.OpenUrl("https://packwarden.example/privacy.txt"));
  EXPECT_TRUE(browser.OpenUrl("http://localhost:8000/p"));
  EXPECT_EQ(browser.opened().size(), 2u);
  // One error for each of the seven refused addresses, and none for the two that opened.
  EXPECT_EQ(log.Texts(Level::kError).size(), 7u);
}

}  // namespace
}  // namespace game
