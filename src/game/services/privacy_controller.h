#pragma once
// Asks once for acceptance of the privacy policy: the window shows until the player accepts,
// the acceptance is kept in the player preferences, and the policy page opens on request.

#include <filesystem>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"

namespace game {

class PrivacyController : public engine::BehaviourOf<PrivacyController> {
 public:
  /// 1 once accepted; absent or anything else: not accepted.
  static constexpr const char* PrivacyKey = "privacy_accepted";
  /// The policy page, a setting of the build.
  std::string PolicyUrl;
  /// Or the page shipped with the game, when the build names one; it wins over PolicyUrl.
  std::filesystem::path PolicyFile;

  engine::Ref<engine::GameObject> privacyWindow;
  engine::Ref<engine::ui::Button> acceptButton;
  engine::Ref<engine::ui::Button> privacyButton;

  [[nodiscard]] static bool isAccepted();
  void Accept();
  /// Opens the policy page in the browser (also from the settings window); the window stays.
  void OpenPrivacy();

 protected:
  /// Fields must be set before: build the object inactive.
  void Awake() override;
  void Start() override;
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(privacyWindow);
    map.Remap(acceptButton);
    map.Remap(privacyButton);
  }

 private:
  void ShowIfNotAccepted();
};

}  // namespace game
