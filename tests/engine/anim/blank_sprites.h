#pragma once
// Blank sprites made on demand for the frame names of test controllers. Names that start with
// "ghost" are unknown, as a missing frame of an atlas would be.

#include <map>
#include <memory>
#include <string>

#include "engine/anim/animator_controller.h"

namespace engine::testing {

class BlankSprites {
 public:
  SpriteLookup Lookup() {
    return [this](std::string_view name) -> std::shared_ptr<const Sprite> {
      if (name.starts_with("ghost")) return nullptr;
      auto& s = made_[std::string(name)];
      if (!s) {
        s = std::make_shared<Sprite>();
        s->name = std::string(name);
      }
      return s;
    };
  }

 private:
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> made_;
};

inline std::shared_ptr<const AnimatorController> LoadHero(BlankSprites& sprites) {
  return std::make_shared<AnimatorController>(
      LoadAnimatorController(PW_ANIM_DATA "/hero.json", sprites.Lookup()));
}

}  // namespace engine::testing
