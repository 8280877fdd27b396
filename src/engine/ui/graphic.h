#pragma once
// Base of what a canvas draws. A graphic that is a raycast target catches pointers: the event
// system finds it under a finger, and a finger over it counts as being over the UI.

#include "engine/core/math.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {

struct DrawContext;

class Graphic : public Behaviour {
 public:
  Color color;
  bool raycastTarget = true;

  /// Draws into the rectangle that the context gives (engine drawing code only).
  virtual void Draw(const DrawContext& context) const = 0;
};

}  // namespace engine::ui
