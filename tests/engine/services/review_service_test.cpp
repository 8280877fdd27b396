#include "engine/services/review_service.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/storage.h"
#include "support/test_data_root.h"

namespace engine::services {
namespace {

struct ReviewQuotaTest : testsupport::TestDataRoot, ::testing::Test {
  ReviewQuotaTest() { PlayerPrefs::Unload(); }
  ~ReviewQuotaTest() override { PlayerPrefs::Unload(); }

  /// Asks for a prompt on `day` through both steps; true when the store showed one.
  bool Ask(ReviewService& service, int day) {
    today = day;
    const int before = service.launches();
    const auto request = service.RequestReviewFlow();
    EXPECT_TRUE(request->isDone && request->error == 0 && request->result);
    const auto launch = service.LaunchReviewFlow(*request->result);
    EXPECT_TRUE(launch->isDone);
    EXPECT_EQ(launch->error, 0) << "a held-back prompt is no error: the game cannot tell";
    return service.launches() > before;
  }

  int today = 0;
  ReviewService::Settings settings{
      .showPrompt = false, .failRequests = false, .style = {}, .today = [this] { return today; }};
};

TEST_F(ReviewQuotaTest, AtMostThreePromptsInAnyYearHoweverOftenTheGameAsksAndAcrossRuns) {
  struct Case {
    int day;
    bool shown;
    bool newRun = false;  // the preferences read again, by a new service
  };
  const Case cases[] = {
      {100, true},  {100, true},  {200, true},
      {300, false},  // three in the last year
      {464, false},  // day 100 is 364 days back
      {465, true},   // 365: both prompts of day 100 have left the year
      {465, true},  {466, false}, {564, false, true},  // a new run remembers 200, 465 and 465
      {565, true},  {300, false},                      // the clock turned back frees nothing
      {2000, true},  // a year and more later, the quota is whole again
      {2000, true}, {2000, true}, {2000, false},
      {1000, true},  // a day far ahead was a clock gone wrong: it is forgotten
  };
  std::optional<ReviewService> service(settings);
  int held = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "day " << c.day);
    if (c.newRun) {
      PlayerPrefs::Unload();
      service.emplace(settings);
      held = 0;
    }
    EXPECT_EQ(Ask(*service, c.day), c.shown);
    held += c.shown ? 0 : 1;
  }
  EXPECT_EQ(service->heldBack(), held);
}

}  // namespace
}  // namespace engine::services
