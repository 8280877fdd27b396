#pragma once
// Small helpers for building interfaces in code: a rectangle placed from its bottom-left corner,
// a label, a nine-sliced picture and a button with a caption.

#include <memory>
#include <string>

#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::ui {

/// Anchors the object at its parent's bottom left and places its own bottom left at `bottomLeft`.
RectTransform& PlaceAt(GameObject& go, Vec2 bottomLeft, Vec2 size);
/// Stretches the object over its parent's whole rectangle.
RectTransform& Fill(GameObject& go);

/// A label that pointers pass through.
Text& AddText(GameObject& go, std::string text, int fontSize, TextAnchor alignment,
              Color color = {0.95f, 0.92f, 0.82f, 1}, bool wrap = false);

/// A picture of `sprite` sliced with equal borders of `border` sprite pixels drawn `scale` units
/// each; a plain rectangle of `fallback` without a sprite.
Image& AddSliced(GameObject& go, std::shared_ptr<const Sprite> sprite, float border, float scale,
                 Color fallback);

/// Makes the object a screen overlay of the 540 x 960 layout, drawn above overlays of a lower
/// `sortingOrder`.
Canvas& MakeScreenCanvas(GameObject& go, int sortingOrder);

/// Makes the object a canvas in the world: `size` canvas units, drawn `unitsPerWorldUnit` canvas
/// units to a world unit, its pivot at the object's position.
Canvas& MakeWorldCanvas(GameObject& go, Vec2 size, Vec2 pivot, int sortingOrder,
                        float unitsPerWorldUnit, bool receivesPointers);

/// A child button with a centred caption ("Label"), drawn with `sprite` (4-pixel borders).
Button& AddTextButton(GameObject& parent, std::string name, std::string caption, Vec2 bottomLeft,
                      Vec2 size, std::shared_ptr<const Sprite> sprite, int fontSize = 22);

}  // namespace engine::ui
