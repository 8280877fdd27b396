#pragma once
// An animation event's name as a component. Nothing creates or reads it yet.

#include <string>
#include <utility>

namespace game {

struct AnimEventComponent {
  std::string name;

  AnimEventComponent() = default;
  explicit AnimEventComponent(std::string eventName) : name(std::move(eventName)) {}
};

}  // namespace game
