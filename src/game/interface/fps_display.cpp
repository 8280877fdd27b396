/*
 * Smooths the real frame time in Update, and DrawGui prints it as milliseconds and frames per
 * second in a label scaled to the screen.
 */
#include "game/interface/fps_display.h"

#include <fmt/format.h>

#include "engine/core/time.h"

namespace game {

void FPSDisplay::Update() {
  // Real time, so the readout keeps going while a window has stopped the game.
  deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
}

std::string FPSDisplay::Readout() const {
  return fmt::format("{:.1f} ms ({:.0f} fps)", deltaTime * 1000.0f, 1.0f / deltaTime);
}

int FPSDisplay::FontSize(engine::Vec2 screen) {
  return (2 * static_cast<int>(screen.y)) / 100;
}

engine::Rect FPSDisplay::LabelRect(engine::Vec2 screen) {
  const float h = static_cast<float>(FontSize(screen));
  // With y counted upwards, a 1080-pixel screen gives h = 21 and a label from 29 to 50.
  return {0, 50 - h, screen.x, h};
}

void FPSDisplay::DrawGui(engine::ui::Gui& gui) {
  const engine::Vec2 screen = gui.screenSize();
  gui.Label(LabelRect(screen), Readout(), FontSize(screen), {0, 0, 0.5f, 1},
            engine::ui::TextAnchor::kUpperLeft);
}

}  // namespace game
