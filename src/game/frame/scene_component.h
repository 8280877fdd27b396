#pragma once
// Links an entity to one behaviour of the scene (a level, a map object), so that systems walk
// those behaviours through a filter. The handle turns empty if the behaviour goes first.

#include "engine/scene/object.h"

namespace game {

template <class T>
struct SceneComponent {
  engine::Ref<T> Value;
};

}  // namespace game
