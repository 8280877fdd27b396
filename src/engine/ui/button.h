#pragma once
// A pressable button. Clicks call the bindings the scene made (persistent) and then the callbacks
// code added; code can replace its own callbacks without touching the scene's bindings. A press
// that starts on the button and is lifted over it clicks it once; its image is tinted by state.

#include <vector>

#include "engine/core/inline_function.h"

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer.h"

namespace engine::ui {

/// Tints multiplied with the button image's own colour.
struct ColorBlock {
  Color normal{1, 1, 1, 1};
  Color pressed{0.78f, 0.78f, 0.78f, 1};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Button final : public BehaviourOf<Button, PointerHandler> {
 public:
  /// Listed in the scene: drawing finds the buttons' tints without walking the scene.
  [[nodiscard]] const void* RegistryKey() const override { return &RegistryKeyOf<Button>; }
  // Kept in the button's own room: corpses and list rows bring new buttons all game long. A
  // window's row captures the most, its item and the window's parts.
  using Action = InlineFunction<void(), 80>;

  bool interactable = true;
  /// The picture that shows the button, tinted to show its state.
  Ref<Image> image;
  ColorBlock colors;

  /// A binding of the scene's own (it stays when code removes its callbacks).
  void AddPersistentListener(Action action) { persistent_.push_back(std::move(action)); }
  void AddListener(Action action) { listeners_.push_back(std::move(action)); }
  /// Removes every callback that code added; the scene's bindings stay.
  void RemoveAllListeners() { listeners_.clear(); }
  [[nodiscard]] int listenerCount() const { return static_cast<int>(listeners_.size()); }

  /// A press: does nothing unless the button is interactable and active.
  void Click();

  /// Held down by a pointer right now.
  [[nodiscard]] bool pressed() const { return presses_ > 0; }
  /// The tint of the current state: disabled when not interactable or not enabled.
  [[nodiscard]] Color StateTint() const;

  [[nodiscard]] bool TakesPress() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerClick(const PointerEvent& e) override;

 protected:
  void OnCloned(const CloneMap& map) override {
    map.Remap(image);
    presses_ = 0;  // a copy is not held by the original's finger
  }

 private:
  // Pooled: corpses and list rows come and go with their buttons.
  PoolVector<Action> persistent_;
  PoolVector<Action> listeners_;
  int presses_ = 0;
};

}  // namespace engine::ui
