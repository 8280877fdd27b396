/*
 * Shows and hides a window by pairing its object's activity with a held pause.
 */
#include "game/interface/window.h"

#include "engine/core/log.h"

namespace game {

void Window::Show() {
  engine::log::Debug("win: {} show()", name());
  // Repeated calls keep the one pause.
  if (!pause_) pause_ = std::make_shared<engine::services::ModalPause>();
  gameObject().SetActive(true);
}

void Window::Hide() {
  engine::log::Debug("win: {} hide()", name());
  pause_.reset();
  gameObject().SetActive(false);
}

}  // namespace game
