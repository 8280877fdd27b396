/*
 * Builds the object tree of the consent sheet and hands back the controller that drives it. The
 * root stays inactive while the canvas, texts and buttons are made beneath it, and it is switched
 * on only after the controller's three references are filled. The controller sits on the root,
 * outside the window it is given, so hiding the window leaves the controller's own object active.
 */
#include "game/services/privacy_window.h"

#include "engine/ui/builder.h"
#include "engine/ui/canvas.h"

namespace game {

using engine::ui::TextAnchor;

PrivacyController& MakePrivacyWindow(engine::Scene& scene, const engine::SpriteLibrary& sprites) {
  engine::GameObject& root = scene.CreateObject("Privacy");
  root.SetActive(false);  // the controller's fields are set before it wakes
  auto& controller = root.AddBehaviour<PrivacyController>();

  engine::GameObject& window = root.AddChild("PrivacyWindow");
  engine::ui::MakeScreenCanvas(window, 500);  // over the HUD

  // Anchored to the bottom edge, full width, so it sits the same on every screen height.
  engine::GameObject& sheet = window.AddChild("Sheet");
  // The anchors span the bottom edge, so the -16 is taken off the parent's width: a parent 540
  // wide gives a 524-wide sheet with 8 free on each side.
  sheet.AddBehaviour<engine::ui::RectTransform>().Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 8},
                                                      {-16, 300});
  engine::ui::AddSliced(sheet, sprites.Find("ui_panel"), 8, 3, {0.2f, 0.2f, 0.26f, 1});

  engine::GameObject& title = sheet.AddChild("Title");
  engine::ui::PlaceAt(title, {28, 232}, {468, 48});
  engine::ui::AddText(title, "Your privacy", 30, TextAnchor::kMiddleLeft, {1, 0.9f, 0.45f, 1});
  engine::GameObject& body = sheet.AddChild("Body");
  engine::ui::PlaceAt(body, {28, 104}, {468, 124});
  engine::ui::AddText(body,
                      "Packwarden keeps your progress on this device. Ads and anonymous play "
                      "statistics help us improve the game. Please read our privacy policy and "
                      "accept it.",
                      20, TextAnchor::kUpperLeft, {0.95f, 0.92f, 0.82f, 1}, true);
  const auto button = sprites.Find("ui_button");
  // The button row spans the same width as the texts: 28 + 230 = 258, a gap of 20, then 278 + 218
  // = 496, which equals 28 + 468.
  controller.privacyButton = engine::ui::AddTextButton(sheet, "PrivacyButton", "Privacy policy",
                                                       {28, 28}, {230, 64}, button, 22);
  controller.acceptButton =
      engine::ui::AddTextButton(sheet, "AcceptButton", "Accept", {278, 28}, {218, 64}, button, 24);
  controller.privacyWindow = window;
  root.SetActive(true);
  return controller;
}

}  // namespace game
