#pragma once
// An analytics event with its parameters, in the order they were added.

#include <any>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/analytics_sink.h"

namespace game {

class EventBundle {
 public:
  explicit EventBundle(std::string id) : _eventId(std::move(id)) {}

  /// Adds a parameter and returns the bundle, so calls chain. A text literal is kept as a
  /// string. Adding a name twice throws std::invalid_argument: names are unique in an event.
  template <class T>
  EventBundle& Add(const std::string& id, T value) {
    if constexpr (std::is_convertible_v<T, const char*>)
      return AddAny(id, std::string(value));
    else
      return AddAny(id, std::any(std::move(value)));
  }

  [[nodiscard]] const std::string& EventId() const { return _eventId; }
  [[nodiscard]] const std::vector<std::pair<std::string, std::any>>& Map() const { return _map; }

  /// One parameter per entry by the value's exact kind: strings as strings, 32- and 64-bit
  /// integers as integers, floats and doubles as doubles, bools as "True" or "False"; an empty
  /// value or any other kind is left out.
  [[nodiscard]] std::vector<engine::services::AnalyticsParameter> ToParameters() const;
  /// The name, then "[name:value]" per entry: ad_reward[id:revive].
  [[nodiscard]] std::string ToString() const;

 private:
  EventBundle& AddAny(const std::string& id, std::any value);

  std::string _eventId;
  std::vector<std::pair<std::string, std::any>> _map;
};

}  // namespace game
