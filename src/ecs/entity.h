#pragma once

#include <cstdint>

namespace ecs {

class World;

/// Small value handle to an entity: id, generation and the world that made it.
///
/// A handle is live while its world exists and the entity has not been destroyed since the handle
/// was taken. Ids are reused, but every reuse bumps the generation, so old handles stay dead.
/// The component templates (Get, Has, Del) are defined in "ecs/world.h"; include that to use them.
class Entity {
 public:
  /// The null entity, equal to Entity::Null(); never live.
  constexpr Entity() noexcept = default;

  /// The distinguished null entity.
  [[nodiscard]] static constexpr Entity Null() noexcept { return Entity(); }

  /// Index of the entity in its world; ids of destroyed entities are reused.
  [[nodiscard]] constexpr int Id() const noexcept { return id_; }
  /// Generation of the id when the handle was taken; live generations start at 1.
  [[nodiscard]] constexpr std::uint32_t Generation() const noexcept { return gen_; }
  /// The world that made the handle, or nullptr for the null entity.
  [[nodiscard]] constexpr World* GetWorld() const noexcept { return world_; }
  /// True when this is the null entity.
  [[nodiscard]] constexpr bool IsNull() const noexcept { return world_ == nullptr; }

  /// True while the entity exists; false for null and destroyed entities.
  [[nodiscard]] bool IsAlive() const noexcept;

  /// The component T, added first if missing. Throws std::logic_error on a dead handle.
  template <class T>
  T& Get() const;
  /// True when the entity is live and has a T.
  template <class T>
  [[nodiscard]] bool Has() const noexcept;
  /// Removes the T; does nothing when absent or when the handle is dead.
  template <class T>
  void Del() const;
  /// Destroys the entity and all its components; does nothing on a dead handle.
  void Destroy() const;

  /// Handles are equal when id and generation match; the world is not compared.
  friend constexpr bool operator==(Entity a, Entity b) noexcept {
    return a.id_ == b.id_ && a.gen_ == b.gen_;
  }

 private:
  friend class World;
  friend class FilterBase;
  constexpr Entity(int id, std::uint32_t gen, World* world) noexcept
      : id_(id), gen_(gen), world_(world) {}

  int id_ = 0;
  std::uint32_t gen_ = 0;
  World* world_ = nullptr;
};

}  // namespace ecs
