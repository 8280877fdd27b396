#pragma once
// A pressable button. Clicks call the bindings the scene made (persistent) and then the callbacks
// code added; code can replace its own callbacks without touching the scene's bindings.

#include <functional>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"

namespace engine::ui {

class Button : public BehaviourOf<Button> {
 public:
  using Action = std::function<void()>;

  bool interactable = true;
  /// The picture that shows the button, tinted to show its state.
  Ref<Image> image;

  /// A binding of the scene's own (it stays when code removes its callbacks).
  void AddPersistentListener(Action action) { persistent_.push_back(std::move(action)); }
  void AddListener(Action action) { listeners_.push_back(std::move(action)); }
  /// Removes every callback that code added; the scene's bindings stay.
  void RemoveAllListeners() { listeners_.clear(); }
  [[nodiscard]] int listenerCount() const { return static_cast<int>(listeners_.size()); }

  /// A press: does nothing unless the button is interactable and active.
  void Click();

 protected:
  void OnCloned(const CloneMap& map) override { map.Remap(image); }

 private:
  std::vector<Action> persistent_;
  std::vector<Action> listeners_;
};

}  // namespace engine::ui
