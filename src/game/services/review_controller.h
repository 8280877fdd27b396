#pragma once
// Asks the store to prompt the player for a rating on every second dungeon level. Each prompt is
// a routine of two waiting steps (request a review flow, then launch it) that resumes on later
// frames; a launch without error is reported to analytics. How often a prompt really shows is
// the store's to decide: it holds most of them back.

#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/services/review_service.h"

namespace game {

class ReviewController : public engine::BehaviourOf<ReviewController> {
 public:
  static constexpr int StageForReview = 2;
  /// The controller whose object was created last.
  static inline engine::Ref<ReviewController> Instance;

  /// Logs "Request Review <level>"; on an even level starts a prompt and returns at once.
  void Request(int currentLevel);
  /// Request of the instance; nothing without one.
  static void RequestStatic(int currentLevel);

  [[nodiscard]] int routinesRunning() const { return static_cast<int>(routines_.size()); }

  engine::services::ReviewService* _reviewManager = nullptr;
  std::optional<engine::services::ReviewInfo> _playReviewInfo;

 protected:
  void Awake() override { Instance = this; }
  void Start() override;
  void Update() override;

 private:
  struct Routine {
    int level = 0;
    std::shared_ptr<engine::services::ReviewOperation> request, launch;
  };
  /// One step of a routine; false once it has ended.
  bool Step(Routine& routine);

  std::vector<Routine> routines_;
};

}  // namespace game
