#pragma once
// The game's analytics events, sent to the active services' analytics sink (nowhere when there
// are none).

#include <string>

#include "game/services/event_bundle.h"

namespace game {

class Analytics {
 public:
  struct Events {
    static constexpr const char* ad_reward = "ad_reward";
    static constexpr const char* ad_inter = "ad_inter";
    static constexpr const char* level_start = "level_start";
    static constexpr const char* review_requested = "review_requested";
  };
  struct Parameter {
    static constexpr const char* id = "id";
    // The level events carry the level under "id" too.
    static constexpr const char* index = "id";
  };

  /// A rewarded video watched to its end: "revive", "buff" or "heal".
  static void AdReward(const std::string& rewardId);
  /// An interstitial shown, "gotohome".
  static void AdInter(const std::string& rewardId);
  /// A dungeon generated at curLevel: "level_start" with the level, then "level_start<level>".
  static void LevelStart(int curLevel);
  static void ReviewRequested(int curLevel);
  /// An event without parameters; logs "Log event <id>".
  static void LogEvent(const std::string& eventId);
  static void LogEvent(const EventBundle& bundle);
};

}  // namespace game
