#pragma once
// A vertical scrolling list for windows longer than the screen. Its content (a child rectangle)
// stacks its active children from the top down, each as tall as its own height; dragging moves the
// content within the list's rectangle, which clips drawing and hits of everything inside.

#include "engine/scene/game_object.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class ScrollRect final : public BehaviourOf<ScrollRect, PointerHandler> {
 public:
  Ref<RectTransform> content;
  float spacing = 0;
  /// Space above the first row and below the last, in canvas units.
  float padding = 0;

  /// How far the content is scrolled up: 0 shows its top.
  [[nodiscard]] float scrollOffset() const;
  /// Clamped to [0, maxScroll()].
  void setScrollOffset(float offset);
  /// How far it can scroll: the content's height beyond the list's, as of the last layout pass.
  [[nodiscard]] float maxScroll() const;

  /// Stacks the content's rows and keeps the offset in range (the layout pass calls it).
  void LayoutContent();

  /// Canvas units that one notch of the mouse wheel scrolls.
  float wheelStep = 60;

  [[nodiscard]] bool TakesDrag() const override { return true; }
  void OnDrag(const PointerEvent& e) override;
  [[nodiscard]] bool TakesScroll() const override { return true; }
  /// Turning the wheel away from the player shows what is further up the list.
  void OnScroll(const PointerEvent& e) override;

 protected:
  void OnCloned(const CloneMap& map) override { map.Remap(content); }
};

}  // namespace engine::ui
