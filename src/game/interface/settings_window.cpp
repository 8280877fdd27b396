/*
 * Builds the pause window in code and keeps its switch captions equal to the stored settings. Each
 * switch writes its setting first and then calls Refresh, which reads all three back, so the
 * captions have no state of their own to fall out of step. Show refreshes as well, which picks up
 * settings changed elsewhere while the window was hidden.
 */
#include "game/interface/settings_window.h"

#include "engine/ui/builder.h"
#include "engine/ui/canvas.h"
#include "game/interface/game_settings.h"
#include "game/interface/window_frame.h"

namespace game {
namespace {

using engine::ui::TextAnchor;

// The label is looked up among the button's children at each call; a missing button or label is
// skipped.
void Caption(engine::ui::Button* button, const char* what, bool on) {
  if (button == nullptr) return;
  if (auto* text = button->gameObject().GetBehaviourInChildren<engine::ui::Text>())
    text->text = std::string(what) + (on ? ": On" : ": Off");
}

}  // namespace

void SettingsWindow::Show() {
  Refresh();
  Window::Show();
}

void SettingsWindow::Refresh() {
  Caption(music.Get(), "Music", GameSettings::Music());
  Caption(sounds.Get(), "Sounds", GameSettings::Sounds());
  Caption(damageNumbers.Get(), "Damage numbers", GameSettings::DamageNumbers());
}

// Acts only on losing focus: coming back leaves the window open until the player continues. A
// window that is already active is not shown a second time.
void PauseOnFocusLoss::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus && window && !window->gameObject().activeSelf()) window->Show();
}

SettingsWindow& MakeSettingsWindow(engine::Scene& scene, const engine::SpriteLibrary& sprites,
                                   std::function<void()> openPolicy) {
  engine::GameObject& root = scene.CreateObject("SettingsWindow");
  // Switched off before anything is added, so the window stays hidden until Show.
  root.SetActive(false);
  // Over the death window and the privacy sheet (a focus loss may come while it is up, and
  // Continue must be reachable), under the review prompt and videos.
  engine::ui::MakeScreenCanvas(root, 550);
  auto& window = root.AddBehaviour<SettingsWindow>();

  // The shade takes every touch, so nothing behind the window reacts.
  engine::GameObject& shade = root.AddChild("Shade");
  engine::ui::Fill(shade);
  shade.AddBehaviour<engine::ui::Image>().color = {0.04f, 0.03f, 0.08f, 0.7f};

  engine::GameObject& panel = root.AddChild("Panel");
  panel.AddBehaviour<engine::ui::RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                      {0, 0}, {440, 520});
  engine::ui::AddSliced(panel, sprites.Find("ui_panel"), 8, 3, {0.2f, 0.2f, 0.26f, 1});
  AddLabel(panel, "Title", {20, 446}, {400, 60}, "Paused", 40, TextAnchor::kMiddleCenter).color = {
      0.98f, 0.85f, 0.4f, 1};

  const auto sprite = sprites.Find("ui_button");
  float y = 446;
  // Every call steps one row down before placing its button: the first lands at y 366, the fifth
  // at 46. Rows are 80 apart and buttons 64 high, which leaves a gap of 16; a sixth row would fall
  // below the panel's edge.
  const auto add = [&](const char* name, const char* caption) -> engine::ui::Button& {
    y -= 80;
    return engine::ui::AddTextButton(panel, name, caption, {40, y}, {360, 64}, sprite, 24);
  };
  window.music = add("MusicSwitch", "Music");
  window.sounds = add("SoundsSwitch", "Sounds");
  window.damageNumbers = add("DamageNumbersSwitch", "Damage numbers");
  window.privacy = add("PolicyButton", "Privacy policy");
  window.resume = add("ContinueButton", "Continue");

  // The listeners hold this reference and test it before use, so a click after the window is gone
  // does not touch it.
  const engine::Ref<SettingsWindow> self(window);
  window.music->AddPersistentListener([self] {
    GameSettings::SetMusic(!GameSettings::Music());
    if (self) self->Refresh();
  });
  window.sounds->AddPersistentListener([self] {
    GameSettings::SetSounds(!GameSettings::Sounds());
    if (self) self->Refresh();
  });
  window.damageNumbers->AddPersistentListener([self] {
    GameSettings::SetDamageNumbers(!GameSettings::DamageNumbers());
    if (self) self->Refresh();
  });
  // An empty openPolicy is allowed: the button then does nothing.
  window.privacy->AddPersistentListener([open = std::move(openPolicy)] {
    if (open) open();
  });
  window.resume->AddPersistentListener([self] {
    if (self) self->Hide();
  });
  // Turns the plain captions given above into the full ones, such as "Music" into "Music: On".
  window.Refresh();

  engine::GameObject& watcher = scene.CreateObject("PauseOnFocusLoss");
  watcher.AddBehaviour<PauseOnFocusLoss>().window = window;
  return window;
}

}  // namespace game
