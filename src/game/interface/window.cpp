/*
 * Ties a window's visibility to the global time scale: Show sets it to 0, Hide to 1, whatever it
 * was.
 */
#include "game/interface/window.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace game {

void Window::Show() {
  engine::log::Debug("win: {} show()", name());
  engine::Time::setTimeScale(0);
  gameObject().SetActive(true);
}

void Window::Hide() {
  engine::log::Debug("win: {} hide()", name());
  engine::Time::setTimeScale(1);
  gameObject().SetActive(false);
}

}  // namespace game
