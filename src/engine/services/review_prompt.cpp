/*
 * Asks the player for a rating in a modal panel and reports the choice as "yes" or "later". Open()
 * builds the panel, wires both buttons to Answer() and pauses the game; Answer() ends the pause,
 * destroys the panel and passes the choice on.
 */
#include "engine/services/review_prompt.h"

#include "engine/scene/scene.h"
#include "engine/ui/builder.h"
#include "engine/ui/canvas.h"

namespace engine::services {

ReviewPrompt& ReviewPrompt::Open(Scene& scene, const OverlayStyle& style,
                                 std::function<void(const std::string&)> answered) {
  GameObject& root = scene.CreateObject("ReviewPrompt");
  // Inactive until the buttons are wired and the pause is held.
  root.SetActive(false);
  auto& prompt = root.AddBehaviour<ReviewPrompt>();
  prompt.answered_ = std::move(answered);
  ui::MakeScreenCanvas(root, 900);  // over the game's windows, under a video

  GameObject& shade = root.AddChild("Shade");
  ui::Fill(shade);
  shade.AddBehaviour<ui::Image>().color = {0, 0, 0, 0.55f};

  GameObject& panel = root.AddChild("Panel");
  panel.AddBehaviour<ui::RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                              {440, 300});
  ui::AddSliced(panel, style.panel, 8, 3, {0.2f, 0.2f, 0.26f, 1});
  GameObject& title = panel.AddChild("Title");
  ui::PlaceAt(title, {20, 216}, {400, 50});
  ui::AddText(title, "Enjoying the game?", 30, ui::TextAnchor::kMiddleCenter, {1, 0.9f, 0.45f, 1});
  GameObject& body = panel.AddChild("Body");
  ui::PlaceAt(body, {30, 120}, {380, 90});
  ui::AddText(body, "Tap \"Rate it\" to give us a few stars in the store.", 20,
              ui::TextAnchor::kMiddleCenter, {0.95f, 0.92f, 0.82f, 1}, true);
  prompt.later_ =
      ui::AddTextButton(panel, "Later", "Not now", {30, 30}, {180, 64}, style.button, 22);
  prompt.yes_ = ui::AddTextButton(panel, "Yes", "Rate it", {230, 30}, {180, 64}, style.button, 22);
  // Both listeners check this reference, so a press after the prompt is gone has no effect.
  Ref<ReviewPrompt> self(prompt);
  prompt.yes_->AddListener([self] {
    if (self) self->Answer("yes");
  });
  prompt.later_->AddListener([self] {
    if (self) self->Answer("later");
  });
  prompt.pause_ = std::make_shared<ModalPause>();
  root.SetActive(true);
  return prompt;
}

void ReviewPrompt::Answer(const std::string& answer) {
  if (done_) return;
  // Set first, so a second press, or an Answer() made from the handler, cannot report twice.
  done_ = true;
  // Ends this prompt's pause before the handler runs.
  pause_.reset();
  gameObject().Destroy();
  if (answered_) answered_(answer);
}

}  // namespace engine::services
