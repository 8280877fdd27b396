#pragma once
// A physics behaviour's place in its scene's physics world. A copy of a behaviour starts
// unattached: it gets a body of its own when it wakes in a scene.

#include <cstdint>

namespace engine::detail {

class PhysicsImpl;

struct PhysicsLink {
  PhysicsImpl* world = nullptr;
  std::uint32_t slot = 0;

  PhysicsLink() = default;
  PhysicsLink(const PhysicsLink& /*other*/) {}
  PhysicsLink& operator=(const PhysicsLink& /*other*/) { return *this; }
  explicit operator bool() const { return world != nullptr; }
  void reset() {
    world = nullptr;
    slot = 0;
  }
};

}  // namespace engine::detail
