/*
 * Turns game events into named events with parameters and passes them to the active services. The
 * specific methods build an EventBundle and hand it to LogEvent, which converts it for Send.
 * Without active services Send drops the event.
 */
#include "game/services/analytics.h"

#include <cstdint>

#include "engine/core/log.h"
#include "engine/services/services.h"

namespace game {
namespace {

void Send(const std::string& name,
          const std::vector<engine::services::AnalyticsParameter>& parameters) {
  if (auto* services = engine::services::Services::Active())
    services->analytics.LogEvent(name, parameters);
}

}  // namespace

void Analytics::AdReward(const std::string& rewardId) {
  LogEvent(EventBundle(Events::ad_reward).Add(Parameter::id, rewardId));
}

void Analytics::AdInter(const std::string& rewardId) {
  LogEvent(EventBundle(Events::ad_inter).Add(Parameter::id, rewardId));
}

void Analytics::LevelStart(int curLevel) {
  // The bundle converts values by exact type, so the level is stored explicitly as a 32-bit
  // integer. Level 3 sends "level_start" with id 3, then "level_start3".
  LogEvent(EventBundle(Events::level_start).Add(Parameter::index, std::int32_t{curLevel}));
  LogEvent(std::string(Events::level_start) + std::to_string(curLevel));
}

void Analytics::ReviewRequested(int curLevel) {
  LogEvent(EventBundle(Events::review_requested).Add(Parameter::index, std::int32_t{curLevel}));
}

void Analytics::LogEvent(const std::string& eventId) {
  engine::log::Debug("Log event " + eventId);
  Send(eventId, {});
}

void Analytics::LogEvent(const EventBundle& bundle) {
  Send(bundle.EventId(), bundle.ToParameters());
}

}  // namespace game
