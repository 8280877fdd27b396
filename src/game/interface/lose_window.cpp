/*
 * Builds the death window in code, from the root canvas through a full-screen shade to a centred
 * panel with title, text and two buttons. The function fills the window's two button references
 * itself but attaches no actions to them. The result is handed back hidden, ready to be activated.
 */
#include "game/interface/lose_window.h"

#include "engine/ui/builder.h"
#include "engine/ui/canvas.h"

namespace game {

using engine::ui::TextAnchor;

LoseWindow& MakeLoseWindow(engine::Scene& scene, const engine::SpriteLibrary& sprites) {
  engine::GameObject& root = scene.CreateObject("LoseWindow");
  engine::ui::MakeScreenCanvas(root, 400);  // over the HUD, under the privacy sheet and videos
  auto& window = root.AddBehaviour<LoseWindow>();

  engine::GameObject& shade = root.AddChild("Shade");
  engine::ui::Fill(shade);
  shade.AddBehaviour<engine::ui::Image>().color = {0.12f, 0.02f, 0.03f, 0.55f};

  engine::GameObject& panel = root.AddChild("Panel");
  panel.AddBehaviour<engine::ui::RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                      {0, 0}, {440, 330});
  engine::ui::AddSliced(panel, sprites.Find("ui_panel"), 8, 3, {0.2f, 0.2f, 0.26f, 1});
  engine::GameObject& title = panel.AddChild("Title");
  // Offsets count from the panel's lower left corner: 20 + 400 leaves 20 of the 440 units on the
  // right, and 246 + 60 leaves 24 of 330 above.
  engine::ui::PlaceAt(title, {20, 246}, {400, 60});
  engine::ui::AddText(title, "You fell!", 40, TextAnchor::kMiddleCenter, {1, 0.45f, 0.4f, 1});
  engine::GameObject& body = panel.AddChild("Body");
  engine::ui::PlaceAt(body, {30, 170}, {380, 70});
  engine::ui::AddText(body, "Watch a video to get up where you fell, or go home.", 20,
                      TextAnchor::kMiddleCenter, {0.95f, 0.92f, 0.82f, 1}, true);
  const auto button = sprites.Find("ui_button");
  window.revive =
      engine::ui::AddTextButton(panel, "Revive", "Revive (video)", {30, 96}, {380, 64}, button, 24);
  // Its top is at 22 + 64 = 86, ten units under the revive button.
  window.home =
      engine::ui::AddTextButton(panel, "Home", "Go home", {30, 22}, {380, 64}, button, 24);
  window.revive->gameObject().SetActive(false);  // until a video is known to be ready
  root.SetActive(false);
  return window;
}

}  // namespace game
