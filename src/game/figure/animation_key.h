/*
 * Turns the names into integers at compile time, so using a key costs no string hashing at run
 * time. The spelling matters, as another text gives another hash: Death is made from "Die", the
 * state name that unit_templates.cpp looks for to tell which controllers belong to units.
 * DeathEvent and AttackName stay plain text.
 */
#pragma once
// The animator parameters, triggers and states that the game addresses, hashed once.

#include <string_view>

#include "engine/core/hash.h"

namespace game {

struct AnimationKey {
  static constexpr int Stun = engine::StringToHash("Stun");
  static constexpr int Attack = engine::StringToHash("Attack");
  static constexpr int Cast = engine::StringToHash("Cast");
  static constexpr int Roll = engine::StringToHash("Roll");
  static constexpr int MoveSpeed = engine::StringToHash("MoveSpeed");
  static constexpr int Direction = engine::StringToHash("Direction");
  static constexpr int Spawn = engine::StringToHash("Spawn");
  static constexpr int Death = engine::StringToHash("Die");
  static constexpr int Walk = engine::StringToHash("Walk");
  static constexpr int Idle = engine::StringToHash("Idle");
  static constexpr int AttackType = engine::StringToHash("AttackType");
  static constexpr int AttackSpeed = engine::StringToHash("AttackSpeed");
  static constexpr int AttackClip = engine::StringToHash("AttackClip");

  static constexpr std::string_view DeathEvent = "DeathEvent";
  static constexpr std::string_view AttackName = "Attack";
};

}  // namespace game
