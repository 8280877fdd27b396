#pragma once
// A shown ad of the local network: a full-screen overlay over the game with a short animated
// video, a progress bar and a close button. A rewarded video counts down and earns its reward at
// the end; an interstitial can be closed after a moment. Either closes by itself at its end, so
// headless runs watch the whole video. Game time stands still while it shows.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/services/ad_network.h"
#include "engine/services/modal_pause.h"
#include "engine/services/overlay_style.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {
class Scene;
}

namespace engine::services {

class AdOverlay : public BehaviourOf<AdOverlay> {
 public:
  /// Listed in the scene, so that Showing() needs no walk of it.
  [[nodiscard]] const void* RegistryKey() const override { return &RegistryKeyOf<AdOverlay>; }
  struct Spec {
    AdFormat format = AdFormat::kRewarded;
    float seconds = 5;     // length of the video
    float closeAfter = 0;  // the close button appears after this long
    bool testAd = false;
  };
  struct Callbacks {
    std::function<void()> onOpened, onRewardEarned, onClosed;
  };

  /// Builds the overlay in `scene` and calls onOpened.
  static AdOverlay& Open(Scene& scene, const Spec& spec, const OverlayStyle& style,
                         Callbacks callbacks);
  /// The overlay on screen, if any.
  [[nodiscard]] static AdOverlay* Showing();

  /// Takes the overlay down: onClosed, without the reward if the video has not ended.
  void Close();
  /// Takes it down without any notice (the ad was destroyed).
  void Dismiss();

  [[nodiscard]] const Spec& spec() const { return spec_; }
  [[nodiscard]] float elapsed() const { return elapsed_; }
  [[nodiscard]] bool rewardEarned() const { return rewarded_; }
  [[nodiscard]] ui::Button* closeButton() const { return close_.Get(); }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Build(const OverlayStyle& style);
  void Refresh();

  Spec spec_;
  Callbacks callbacks_;
  float elapsed_ = 0;
  float afterReward_ = 0;
  bool rewarded_ = false;
  bool closed_ = false;
  std::shared_ptr<ModalPause> pause_;
  Ref<ui::Button> close_;
  Ref<ui::Text> countdown_;
  Ref<ui::Text> hint_;
  Ref<ui::Image> progress_;
  std::vector<Ref<GameObject>> hoppers_;
  std::vector<Ref<ui::Image>> stripes_;
};

}  // namespace engine::services
