#pragma once
// How often the store puts its rating prompt before the player: at most kMaxPrompts in any
// kPeriodDays, however often the game asks. The days of the last prompts are kept in the player
// preferences, so the limit holds across runs.

#include <array>
#include <functional>
#include <optional>

namespace engine::services {

class ReviewQuota {
 public:
  static constexpr int kMaxPrompts = 3;
  static constexpr int kPeriodDays = 365;
  /// Today as whole days since 1970-01-01.
  using Clock = std::function<int()>;

  /// The calendar day of the system clock, in UTC.
  static int SystemDay();

  /// An empty clock reads the system's.
  explicit ReviewQuota(Clock today = {});

  /// True, with today noted, when one more prompt fits into the period that ends today.
  bool TryTake();
  /// Prompts noted within the period that ends today.
  [[nodiscard]] int recent() const;

 private:
  [[nodiscard]] std::array<std::optional<int>, kMaxPrompts> Days() const;
  [[nodiscard]] static bool IsRecent(int day, int today);

  Clock today_;
};

}  // namespace engine::services
