#pragma once
// The local store-review service. A review goes in two steps: ask for a review flow (which gives
// the information that the second step needs), then launch it. In the window the launch shows
// an "Enjoying the game?" prompt and completes when the player answers it; headless both steps
// complete at once. Whether the player rates is never told: a launch completes without error
// either way, and also when the store holds the prompt back because it has shown its quota of
// prompts (ReviewQuota).

#include <memory>
#include <optional>
#include <string>

#include "engine/services/overlay_style.h"
#include "engine/services/review_quota.h"

namespace engine::services {

struct ReviewInfo {
  int serial = 0;
};

/// An asynchronous step; read it on later frames.
struct ReviewOperation {
  bool isDone = false;
  int error = 0;  // 0: none
  std::optional<ReviewInfo> result;
};

class ReviewService {
 public:
  struct Settings {
    bool showPrompt = false;    // the window shows the prompt; headless answers at once
    bool failRequests = false;  // every request for a flow ends with an error
    std::shared_ptr<const OverlayStyle> style;
    /// The calendar that the quota counts in; empty: the system's.
    ReviewQuota::Clock today;
  };
  explicit ReviewService(Settings settings)
      : settings_(std::move(settings)), quota_(settings_.today) {}

  [[nodiscard]] std::shared_ptr<ReviewOperation> RequestReviewFlow();
  [[nodiscard]] std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info);

  /// Prompts answered so far, and how ("yes" or "later").
  [[nodiscard]] int launches() const { return launches_; }
  [[nodiscard]] const std::string& lastAnswer() const { return lastAnswer_; }
  /// Launches that showed nothing because the quota was used up.
  [[nodiscard]] int heldBack() const { return heldBack_; }

 private:
  Settings settings_;
  int serial_ = 0;
  ReviewQuota quota_;
  int launches_ = 0;
  int heldBack_ = 0;
  std::string lastAnswer_;
};

}  // namespace engine::services
