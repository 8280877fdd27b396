#pragma once
// The one scene behaviour of a kind: found in the scene, or made on first use. Once it has been
// destroyed (the game is closing), it is not made again.

#include <string>

#include "engine/scene/scene.h"

namespace game {

/// The class name of T without namespaces, for object names.
std::string ShortTypeName(const std::type_info& type);

template <class T>
class Singleton : public engine::BehaviourOf<T> {
 public:
  static inline engine::Ref<T> _instance;
  static inline bool isApplicationQuitting = false;

  static T* Instance() {
    if (isApplicationQuitting) return nullptr;
    if (!_instance) {
      engine::Scene* scene = engine::Scene::Active();
      if (!scene) return nullptr;
      _instance = scene->FindObjectOfType<T>();
      if (!_instance)
        _instance =
            &scene->CreateObject(ShortTypeName(typeid(T)) + "[S]").template AddBehaviour<T>();
    }
    return _instance.Get();
  }
  static T* ins() { return Instance(); }

 protected:
  void OnDestroy() override { isApplicationQuitting = true; }
};

}  // namespace game
