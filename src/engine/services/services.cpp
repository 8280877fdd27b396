#include "engine/services/services.h"

#include <chrono>

#include "engine/core/time.h"

namespace engine::services {
namespace {

// An empty folder must give an empty path, since joining would leave a bare file name in the
// working directory.
std::filesystem::path InFolder(const std::filesystem::path& folder, const char* name) {
  return folder.empty() ? std::filesystem::path() : folder / name;
}

// Headless, the review quota counts days of game time from a fixed date (2024-01-01), so that
// what a run does never depends on the day it runs.
int HeadlessDay() {
  constexpr int kFirstDay = 19723;
  constexpr double kSecondsPerDay = 24 * 60 * 60;
  return kFirstDay + static_cast<int>(Time::time() / kSecondsPerDay);
}

}  // namespace

Services::Services(MainThreadQueue& queue, const Settings& settings)
    : mainThread(queue),
      analytics(InFolder(settings.dataFolder, "analytics.jsonl")),
      remoteConfig(InFolder(settings.dataFolder, "remote_config.json"), settings.headless),
      review({.showPrompt = !settings.headless,
              .failRequests = false,
              .style = style,
              .today = settings.headless ? ReviewQuota::Clock(HeadlessDay) : ReviewQuota::Clock()}),
      browser(!settings.headless) {
  LocalAdNetwork::Settings ad;
  ad.fill = settings.adFill;
  ad.frameClock = settings.headless;
  ad.videoSeconds = settings.adSeconds;
  ad.style = style;
  ads = std::make_unique<LocalAdNetwork>(std::move(ad));
}

Services::~Services() {
  // Destroying an instance that is no longer active leaves its successor in place.
  if (active_ == this) active_ = nullptr;
}

void Services::Tick(long frame) {
  if (ads) ads->Tick(frame);
  remoteConfig.Tick();
}

}  // namespace engine::services
