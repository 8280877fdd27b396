#pragma once
// The build's debug switches, applied when their object is created. The debug interface (the
// currency shop and the level buttons) shows only with enableDebugUI.

#include "engine/scene/game_object.h"
#include "game/interface/fps_display.h"

namespace game {

class ShowDebug : public engine::BehaviourOf<ShowDebug> {
 public:
  /// The last instance created; the ad keys read enableTestAd from it.
  static inline engine::Ref<ShowDebug> ins;

  bool enableDebugUI = false;
  bool enableTestAd = false;
  bool showFps = false;
  engine::Ref<FPSDisplay> FpsDisplay;
  /// The currency shop: hidden unless enableDebugUI; a shop that is already hidden stays so.
  engine::Ref<engine::GameObject> donate;
  engine::Ref<engine::GameObject> levelPlus, levelMinus;

 protected:
  /// Fields must be set before: build the object inactive, or copy it from a template.
  void Awake() override;
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(FpsDisplay);
    map.Remap(donate);
    map.Remap(levelPlus);
    map.Remap(levelMinus);
  }
};

}  // namespace game
