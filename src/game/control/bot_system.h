#pragma once
// Decides once a frame what every computer-driven unit wants. A pack leader attacks what it can
// reach, chases what it sees, and otherwise walks between points of its spawner's square with a
// rest after each walk; a minion follows its leader while he moves and fights on its own while he
// stands. Decisions are only wishes (moveDir, viewDir, startAttack): the unit system, later in the
// same frame, turns them into motion and item use.

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "engine/core/math.h"
#include "game/units/components.h"

namespace game {

class UnitSystem;

class BotSystem : public ecs::System {
 public:
  /// A move to a point has arrived when the unit is nearer than this.
  static constexpr float kArrivalDistance = 1;
  /// Rest after a walk: whole seconds drawn from [kRestMin, kRestMax).
  static constexpr int kRestMin = 3;
  static constexpr int kRestMax = 10;
  /// A following minion farther than this from its moving leader is put at his position.
  static constexpr float kLeash = 10;
  /// A follower's turn is the angle to its leader's heading over a divisor from [min, max).
  static constexpr int kTurnDivisorMin = 100;
  static constexpr int kTurnDivisorMax = 300;

  // Injected.
  ecs::Filter<ecs::Inc<BotComponent, UnitComponent>, ecs::Exc<PlayerComponent>>* botNotPlayer =
      nullptr;
  ecs::Filter<ecs::Inc<BotComponent, UnitComponent>>* bots = nullptr;
  UnitSystem* _unitSystem = nullptr;

  void Inject(ecs::Injector& in) override;
  /// Leaders first: minions look at whether their leader moves in this frame.
  void Run() override;
  void UpdateLeaders();
  void UpdateMinions();

  /// Points a minion's wishes at its leader, turned slightly towards the leader's heading.
  static void OriginalMove(Unit& unit);
  /// Points the unit's wishes straight at `pos`; true when it is nearer than kArrivalDistance.
  /// The unit keeps moving either way: the caller decides what arrival means.
  static bool MoveUnitToPos(Unit& unit, engine::Vec3 pos);

 private:
  /// A point of the spawner's grid farther than its radius; false when there is none.
  static bool ChooseWalkingPoint(Unit& unit);
  static float RestTime();
};

}  // namespace game
