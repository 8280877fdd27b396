#pragma once
// The real game scene and pipeline with helpers for fights: monsters that stand still (no bot
// rules), the hero, hits made the way the game makes them, and what a frame played and made.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "../factory/factory_fixture.h"
#include "ecs/filter.h"
#include "engine/core/storage.h"
#include "game/combat/bow_system.h"
#include "game/combat/damage_system.h"
#include "game/combat/unit_system.h"
#include "game/interface/popup_component.h"
#include "support/test_data_root.h"

namespace game::testing {

class CombatFixture : public testsupport::TestDataRoot, public GameFixture {
 protected:
  // Far from anything a map may place, so only the units a test makes take part.
  static constexpr engine::Vec3 kArena{500, 500, 0};

  CombatFixture()
      : units(*startup->systems->Find<UnitSystem>()),
        damage(*startup->systems->Find<DamageSystem>()) {}

  // A monster that stands and never strikes by itself: without its bot rules only the test
  // drives it.
  Unit& Mon(const char* id, engine::Vec3 at, int team = 1) {
    const ecs::Entity e = factory->CreateMon(id, 1);
    e.Del<BotComponent>();
    Unit& u = UnitOf(e);
    u.go->transform.setPosition(at);
    u.team = team;
    return u;
  }
  Unit& Hero(engine::Vec3 at = kArena) {
    Unit& u = UnitOf(factory->CreatePlayer("player"));
    u.go->transform.setPosition(at);
    return u;
  }
  // Hit points that outlast any test.
  static void Tough(Unit& u) {
    u.status().AddStat(StatId::hp, 1000000);
    u.SetMaxHp();
  }
  void Hit(const Unit& attacker, const Unit& defender, int amount) {
    CreateDamage(*startup->world, attacker.entity, defender.entity, amount);
  }

  // How often a clip was started since the last ClearSounds.
  [[nodiscard]] int Played(const std::string& clip) const {
    const auto& started = audio.started();
    return static_cast<int>(std::count_if(started.begin(), started.end(),
                                          [&](const auto& s) { return s.clip == clip; }));
  }
  void ClearSounds() { audio.ClearStarted(); }

  template <class... C>
  [[nodiscard]] auto& FilterOf() const {
    return startup->world->GetFilter<ecs::Filter<ecs::Inc<C...>>>();
  }
  [[nodiscard]] int Bullets() const { return FilterOf<BulletComponent>().Count(); }
  [[nodiscard]] int Requests() const { return FilterOf<DamageRequest>().Count(); }
  [[nodiscard]] int Popups() const { return FilterOf<PopupComponent>().Count(); }
  [[nodiscard]] int Gold(const Unit& u) const { return u.wallet().dict.At(WalletId::gold); }

  UnitSystem& units;
  DamageSystem& damage;
};

}  // namespace game::testing
