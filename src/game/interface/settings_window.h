#pragma once
// The pause window: it stops the game while it shows (as every window does) and holds the
// player's switches (music, sounds, damage numbers), the way to the privacy policy and Continue.
// The game opens it by itself when it loses focus, so a player who comes back finds it paused.

#include <functional>

#include "engine/render/sprite_atlas.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/interface/window.h"

namespace game {

class SettingsWindow : public Window {
 public:
  engine::Ref<engine::ui::Button> music;
  engine::Ref<engine::ui::Button> sounds;
  engine::Ref<engine::ui::Button> damageNumbers;
  engine::Ref<engine::ui::Button> privacy;
  engine::Ref<engine::ui::Button> resume;

  /// Shows the switches as they are kept, then stops the game.
  void Show() override;
  /// The switches' captions from the preferences.
  void Refresh();

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(music);
    map.Remap(sounds);
    map.Remap(damageNumbers);
    map.Remap(privacy);
    map.Remap(resume);
  }
};

/// Opens the settings window when the game loses focus (the window put away, the page hidden):
/// on its own object, which stays active while the window is hidden.
class PauseOnFocusLoss : public engine::BehaviourOf<PauseOnFocusLoss> {
 public:
  engine::Ref<SettingsWindow> window;

 protected:
  void OnApplicationFocus(bool hasFocus) override;
  void OnCloned(const engine::CloneMap& map) override { map.Remap(window); }
};

/// Builds the window (object "SettingsWindow", hidden) and its focus watcher in `scene`;
/// `openPolicy` opens the privacy policy.
SettingsWindow& MakeSettingsWindow(engine::Scene& scene, const engine::SpriteLibrary& sprites,
                                   std::function<void()> openPolicy);

}  // namespace game
