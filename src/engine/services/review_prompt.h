#pragma once
// The review service's prompt: a small dialog over the game asking "Enjoying the game?", with a
// button to rate and one for later. Game time stands still while it shows.

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/services/modal_pause.h"
#include "engine/services/overlay_style.h"
#include "engine/ui/button.h"

namespace engine {
class Scene;
}

namespace engine::services {

class ReviewPrompt : public BehaviourOf<ReviewPrompt> {
 public:
  /// `answered` receives "yes" or "later".
  static ReviewPrompt& Open(Scene& scene, const OverlayStyle& style,
                            std::function<void(const std::string&)> answered);

  [[nodiscard]] ui::Button* yesButton() const { return yes_.Get(); }
  [[nodiscard]] ui::Button* laterButton() const { return later_.Get(); }

 protected:
  void OnDestroy() override { pause_.reset(); }

 private:
  void Answer(const std::string& answer);

  std::function<void(const std::string&)> answered_;
  std::shared_ptr<ModalPause> pause_;
  Ref<ui::Button> yes_, later_;
  bool done_ = false;
};

}  // namespace engine::services
