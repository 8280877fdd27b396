#pragma once
// The process-wide state of one game run: the ad controller's singleton, the sound manager and
// the debug switches (`ins`), the review controller (`Instance`), the ad keys and the count of
// returns home. They stay statics, reached as before, but the run owns their life: this behaviour
// comes first on a game scene and clears them all when it wakes, before anything else of the
// scene sets them, and again when the scene ends. So two runs in one process (the tests) never
// see each other's state. Any scene that plays these pieces without the whole game puts one on too.

#include "engine/scene/game_object.h"

namespace game {

class RunState final : public engine::BehaviourOf<RunState> {
 public:
  /// Every static above back to its state before any run.
  static void Clear();

 protected:
  void Awake() override { Clear(); }
  void OnDestroy() override { Clear(); }
};

}  // namespace game
