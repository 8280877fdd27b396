#pragma once
// Base of the game's windows. Showing one stops game time until it is hidden again; it pauses
// the way a video does, so a window and a video over one another leave the time as it was once
// the last of them closes.

#include <memory>

#include "engine/scene/game_object.h"
#include "engine/services/modal_pause.h"

namespace game {

class Window : public engine::BehaviourOf<Window> {
 public:
  /// Logs "win: <name> show()", stops game time and activates the window's object.
  virtual void Show();
  /// Logs "win: <name> hide()", lets game time run again (unless something else still covers
  /// the game) and deactivates the window's object.
  virtual void Hide();

 protected:
  void OnDestroy() override { pause_.reset(); }

 private:
  std::shared_ptr<engine::services::ModalPause> pause_;  // held while shown
};

}  // namespace game
