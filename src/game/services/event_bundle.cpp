/*
 * Collects event parameters of mixed types and converts them for the analytics sink or into text.
 * AddAny keeps names unique and in order, and both outputs go through ToValue, so they agree on
 * which types are supported.
 */
#include "game/services/event_bundle.h"

#include <fmt/format.h>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace game {
namespace {

using Value = decltype(engine::services::AnalyticsParameter::value);

// any_cast matches the exact stored type without conversions, so an unsigned integer, for example,
// gives nullopt. Supporting another type needs its own line here.
std::optional<Value> ToValue(const std::any& v) {
  if (const auto* s = std::any_cast<std::string>(&v)) return Value(*s);
  if (const auto* l = std::any_cast<std::int64_t>(&v)) return Value(*l);
  if (const auto* i = std::any_cast<std::int32_t>(&v)) return Value(static_cast<std::int64_t>(*i));
  // Widening keeps the float's rounding: 0.1f appears as 0.10000000149011612 in the text form.
  if (const auto* f = std::any_cast<float>(&v)) return Value(static_cast<double>(*f));
  if (const auto* d = std::any_cast<double>(&v)) return Value(*d);
  if (const auto* b = std::any_cast<bool>(&v)) return Value(std::string(*b ? "True" : "False"));
  return std::nullopt;
}

std::string TextOf(const std::any& v) {
  if (!v.has_value()) return "";
  const std::optional<Value> value = ToValue(v);
  if (!value) return "";
  return std::visit(
      [](const auto& x) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::string>)
          return x;
        else
          return fmt::format("{}", x);
      },
      *value);
}

}  // namespace

EventBundle& EventBundle::AddAny(const std::string& id, std::any value) {
  // The check comes before the insertion, so a rejected duplicate leaves the bundle unchanged.
  if (std::any_of(_map.begin(), _map.end(), [&](const auto& e) { return e.first == id; }))
    throw std::invalid_argument("event " + _eventId + ": parameter \"" + id + "\" added twice");
  _map.emplace_back(id, std::move(value));
  return *this;
}

std::vector<engine::services::AnalyticsParameter> EventBundle::ToParameters() const {
  std::vector<engine::services::AnalyticsParameter> out;
  for (const auto& [name, value] : _map)
    if (std::optional<Value> v = ToValue(value)) out.push_back({name, std::move(*v)});
  return out;
}

std::string EventBundle::ToString() const {
  std::string out = _eventId;
  // Unlike ToParameters, this keeps entries of unsupported types, with nothing after the colon:
  // "[name:]".
  for (const auto& [name, value] : _map)
    out += "[" + name + ":" + TextOf(value) + "]";
  return out;
}

}  // namespace game
