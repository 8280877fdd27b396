#include "engine/services/review_quota.h"

#include <chrono>
#include <string>

#include "engine/core/storage.h"

namespace engine::services {
namespace {

std::string DayKey(int slot) {
  return "review_prompt_day_" + std::to_string(slot + 1);
}

}  // namespace

int ReviewQuota::SystemDay() {
  using Days = std::chrono::duration<long long, std::ratio<86400>>;
  const auto now = std::chrono::floor<Days>(std::chrono::system_clock::now().time_since_epoch());
  return static_cast<int>(now.count());
}

ReviewQuota::ReviewQuota(Clock today) : today_(today ? std::move(today) : Clock(SystemDay)) {}

bool ReviewQuota::IsRecent(int day, int today) {
  // A day ahead of today (the clock was turned back) counts too, so turning the clock back frees
  // no prompt; one more than a period away is a clock that was wrong, and is forgotten.
  const long long apart = static_cast<long long>(today) - day;
  return apart > -kPeriodDays && apart < kPeriodDays;
}

std::array<std::optional<int>, ReviewQuota::kMaxPrompts> ReviewQuota::Days() const {
  std::array<std::optional<int>, kMaxPrompts> days;
  for (int slot = 0; slot < kMaxPrompts; ++slot)
    if (PlayerPrefs::HasKey(DayKey(slot))) days[slot] = PlayerPrefs::GetInt(DayKey(slot));
  return days;
}

int ReviewQuota::recent() const {
  const int today = today_();
  int count = 0;
  for (const std::optional<int>& day : Days())
    if (day && IsRecent(*day, today)) ++count;
  return count;
}

bool ReviewQuota::TryTake() {
  const int today = today_();
  const auto days = Days();
  // The slot to reuse: an empty one, else one whose day has left the period.
  std::optional<int> free;
  for (int slot = 0; slot < kMaxPrompts && !free; ++slot)
    if (!days[slot]) free = slot;
  for (int slot = 0; slot < kMaxPrompts && !free; ++slot)
    if (!IsRecent(*days[slot], today)) free = slot;
  if (!free) return false;
  PlayerPrefs::SetInt(DayKey(*free), today);
  return true;
}

}  // namespace engine::services
