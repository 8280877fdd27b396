#pragma once
// A UI picture: a sprite tinted by a colour.

#include <memory>

#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"

namespace engine::ui {

class Image : public BehaviourOf<Image> {
 public:
  std::shared_ptr<const Sprite> sprite;
  Color color;
};

}  // namespace engine::ui
