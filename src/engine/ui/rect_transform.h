#pragma once
// The rectangle of a UI object, placed against its parent's rectangle by anchors. The object's
// Transform stays the truth for where it is: the layout pass writes the pivot's place into
// localPosition from anchoredPosition, and an object that code moved through its Transform since
// the last pass keeps that place (its anchoredPosition follows), so a knob set to a screen point
// sits under that point.

#include "engine/core/math.h"
#include "engine/render/painter.h"
#include "engine/scene/game_object.h"

namespace engine::ui {

class RectTransform final : public BehaviourOf<RectTransform> {
 public:
  /// Corners of the anchor box as fractions of the parent's rectangle, from its bottom left.
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  /// The point of this rectangle that sits at its position, as fractions from its bottom left.
  Vec2 pivot{0.5f, 0.5f};
  /// Pivot's offset from the anchor box's point at `pivot`, in the parent's units.
  Vec2 anchoredPosition{};
  /// Size beyond the anchor box: the whole size when both anchors meet.
  Vec2 sizeDelta{100, 100};

  /// Anchors, pivot and offsets in one call (scene builders).
  void Set(Vec2 anchorMin_, Vec2 anchorMax_, Vec2 pivot_, Vec2 anchoredPosition_, Vec2 sizeDelta_);

  /// Size in its own units, as of the last layout pass.
  [[nodiscard]] Vec2 size() const { return size_; }
  /// The rectangle in its own space (origin at the pivot), as of the last layout pass.
  [[nodiscard]] Rect rect() const {
    return {-pivot.x * size_.x, -pivot.y * size_.y, size_.x, size_.y};
  }
  /// The rectangle in its canvas's root space: screen pixels under a screen overlay, world units
  /// under a world-space canvas. Scales of the transforms apply; rotations do not.
  [[nodiscard]] Rect worldRect() const;

 private:
  friend struct LayoutPass;
  Vec2 size_{};
  Vec2 laidOut_{};  // the localPosition that the last pass wrote
};

/// Keeps its rectangle at one width-to-height ratio, the other side following (or fitted into, or
/// covering, its parent). On the root of a screen overlay the screen decides the size instead.
class AspectRatioFitter final : public BehaviourOf<AspectRatioFitter> {
 public:
  enum class Mode {
    kNone,
    kWidthControlsHeight,
    kHeightControlsWidth,
    kFitInParent,
    kEnvelopeParent
  };
  Mode aspectMode = Mode::kNone;
  /// Width divided by height; 0 or less leaves the rectangle alone.
  float aspectRatio = 1;
};

}  // namespace engine::ui
