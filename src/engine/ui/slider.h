#pragma once
// A horizontal slider: a value between a minimum and a maximum, shown by a fill that grows from
// the left and a handle at the value, set by pressing or dragging along it when interactable.
// The fill and the handle are laid out against their parent (the fill area); without one, the
// slider's own rectangle is the track.

#include <functional>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class Slider final : public BehaviourOf<Slider, PointerHandler> {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool interactable = true;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  [[nodiscard]] float value() const { return value_; }
  /// Clamps to [minValue, maxValue] (a value that is not a number gives the minimum), moves the
  /// fill and the handle, and calls the listeners when the value changed.
  void setValue(float v);
  /// 0 at the minimum, 1 at the maximum.
  [[nodiscard]] float normalizedValue() const;

  void AddListener(std::function<void(float)> onChanged) {
    listeners_.push_back(std::move(onChanged));
  }
  void RemoveAllListeners() { listeners_.clear(); }

  /// Moves the fill and the handle to the value (the layout pass calls it).
  void UpdateVisuals();

  [[nodiscard]] bool TakesPress() const override { return interactable; }
  [[nodiscard]] bool TakesDrag() const override { return interactable; }
  void OnPointerDown(const PointerEvent& e) override { SetFromPointer(e); }
  void OnDrag(const PointerEvent& e) override { SetFromPointer(e); }

 protected:
  void OnCloned(const CloneMap& map) override {
    map.Remap(fillRect);
    map.Remap(handleRect);
  }

 private:
  void SetFromPointer(const PointerEvent& e);

  float value_ = 0;
  std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine::ui
