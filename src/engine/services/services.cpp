/*
 * Builds the services from one set of settings, then steps the ads and the remote configuration on
 * each tick.
 */
#include "engine/services/services.h"

#include <chrono>

namespace engine::services {
namespace {

// An empty folder must give an empty path, since joining would leave a bare file name in the
// working directory.
std::filesystem::path InFolder(const std::filesystem::path& folder, const char* name) {
  return folder.empty() ? std::filesystem::path() : folder / name;
}

}  // namespace

// Members initialize in declaration order, so style already exists when review takes its pointer.
Services::Services(MainThreadQueue& queue, const Settings& settings)
    : mainThread(queue),
      analytics(InFolder(settings.dataFolder, "analytics.jsonl")),
      remoteConfig(InFolder(settings.dataFolder, "remote_config.json"), settings.headless),
      review({.showPrompt = !settings.headless, .failRequests = false, .style = style}),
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
