#pragma once
// The entity of a floating text.

#include "engine/scene/object.h"
#include "game/interface/popup.h"

namespace game {

struct PopupComponent {
  engine::Ref<Popup> value;
};

}  // namespace game
