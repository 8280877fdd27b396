#pragma once
// The optional frame-time readout ("16.7 ms (60 fps)"), smoothed over about ten frames and drawn
// in dark blue near the bottom left of the screen.

#include <string>

#include "engine/core/math.h"
#include "engine/render/painter.h"
#include "engine/scene/game_object.h"
#include "engine/ui/draw.h"

namespace game {

class FPSDisplay : public engine::BehaviourOf<FPSDisplay, engine::ui::GuiBehaviour> {
 public:
  /// Smoothed real frame time in seconds; 0 at the start.
  float deltaTime = 0;

  /// The readout for the current smoothed frame time.
  [[nodiscard]] std::string Readout() const;
  /// Pixel size of the readout's font: 2 % of the screen height, rounded down.
  [[nodiscard]] static int FontSize(engine::Vec2 screen);
  /// Where the readout goes: the screen's width, one font size high, its top edge 50 pixels
  /// above the bottom.
  [[nodiscard]] static engine::Rect LabelRect(engine::Vec2 screen);

  void DrawGui(engine::ui::Gui& gui) override;

 protected:
  void Update() override;
};

}  // namespace game
