#pragma once
// Floating texts: made from the frame's popup template, lifted by a fixed step every frame, gone
// with their entity once their time is up. There is no fading.

#include <memory>
#include <string_view>

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "game/interface/popup_component.h"

namespace game {

class SceneRefs;

class PopupSystem : public ecs::System {
 public:
  /// World units a popup rises per frame, whatever the frame time: 0.6 a second at 60 frames.
  static constexpr float kRisePerFrame = 0.01f;
  /// Time left below which a popup counts as done. Frame times such as 1/60 s are not exact in
  /// floats, so a 3-second popup would otherwise live one frame too long.
  static constexpr float kDoneBelow = 1e-4f;

  SceneRefs* startup = nullptr;
  ecs::Filter<ecs::Inc<PopupComponent>>* popups = nullptr;
  ecs::World* world = nullptr;

  void Inject(ecs::Injector& in) override;
  void Run() override;

  /// A popup one unit above `pos` with the text in `color`, the icon showing `sprite` (hidden
  /// without one), living `timer` seconds of game time. Returns nullptr, with an error line, when
  /// the frame has no popup template.
  Popup* CreatePopup(engine::Vec2 pos, std::string_view text, engine::Color color,
                     std::shared_ptr<const engine::Sprite> sprite, float timer);
  /// White, no icon, 3 seconds.
  Popup* CreatePopup(engine::Vec2 pos, std::string_view text) {
    return CreatePopup(pos, text, engine::Color::White(), nullptr, 3.0f);
  }
};

}  // namespace game
