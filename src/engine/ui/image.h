#pragma once
// A UI picture: a sprite tinted by a colour, stretched over its rectangle, drawn as nine slices
// that keep their corners, or filled from the left up to a fraction (bars). Without a sprite it is
// a plain rectangle of its colour.

#include <memory>

#include "engine/render/painter.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class Image final : public BehaviourOf<Image, Graphic> {
 public:
  enum class Type { kSimple, kSliced, kFilled };
  /// Widths of the sprite's edges that do not stretch when sliced, in sprite pixels.
  struct Border {
    float left = 0, bottom = 0, right = 0, top = 0;
  };

  std::shared_ptr<const Sprite> sprite;
  Type type = Type::kSimple;
  Border border;
  /// Canvas units per sprite pixel for the sliced edges (3 draws 4-pixel corners 12 units wide).
  float borderScale = 1;
  /// Share of the width drawn when filled, from the left (0 to 1).
  float fillAmount = 1;

  void Draw(const DrawContext& context) const override;

 private:
  // The slices as one picture while the image keeps its size and place (drawing only).
  mutable KeptPieces slices_;
};

}  // namespace engine::ui
