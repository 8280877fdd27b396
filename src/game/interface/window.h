#pragma once
// Base of the game's windows. Showing one stops game time until it is hidden again.

#include "engine/scene/game_object.h"

namespace game {

class Window : public engine::BehaviourOf<Window> {
 public:
  /// Logs "win: <name> show()", stops game time and activates the window's object.
  virtual void Show();
  /// Logs "win: <name> hide()", lets game time run again and deactivates the window's object.
  virtual void Hide();
};

}  // namespace game
