#include "game/control/bot_system.h"
#include "engine/core/portable_math.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "game/combat/unit_system.h"
#include "game/figure/improved_animator.h"
#include "game/frame/scene_extensions.h"
#include "game/units/fetch.h"
#include "game/units/spawner.h"

namespace game {
namespace {

bool AttackPlaying(const Unit& u) {
  const ImprovedAnimator* a = u.animator.Get();
  return a != nullptr && a->AttackPlaying();
}

// Unsigned angle in degrees between two 2D vectors; 0 when either is (nearly) zero.
float Angle(engine::Vec2 from, engine::Vec2 to) {
  const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denominator < 1e-15f) return 0;
  const float cosine = std::clamp(engine::Vec2::Dot(from, to) / denominator, -1.0f, 1.0f);
  return engine::Acos(cosine) / engine::kDeg2Rad;
}

engine::Vec3 PositionOf(const Unit& u) {
  return u.go->transform.position();
}

// A bot's decision reads its record, its animator (whether an attack plays), its figure's
// position and, for a follower, its leader's record and position; these lie all over memory, each
// behind a handle's cell. The chains are fetched one link at a time, each link for a bot nearer
// than the one before, so that every link is in the cache by the time the next is read from it and
// no step waits for memory. Only the bots that the loop will ask (`leaders`, or the followers) are
// fetched.
template <class Bots>
void FetchAhead(const Bots& bots, int i, bool leaders) {
  constexpr int kRecord = 16, kCells = 12, kParts = 8, kPartsCells = 5, kPartsOfParts = 2;
  const int n = bots.Count();
  if (i + kRecord < n) Fetch(&bots.Get2(i + kRecord).value);
  const auto asked = [&](int at) -> const Unit* {
    if (at >= n) return nullptr;
    const Unit& u = bots.Get2(at).value;
    return (u.leader == nullptr) == leaders ? &u : nullptr;
  };
  if (const Unit* u = asked(i + kCells)) {
    FetchRange(u, &u->state + 1);
    Fetch(u->animator.cell());
    Fetch(u->go.cell());
    if (const Unit* leader = u->leader) {
      Fetch(leader);
      Fetch(&leader->moveDir);
    }
  }
  if (const Unit* u = asked(i + kParts)) {
    FetchLines(u->animator.Get());
    FetchLines(u->go.Get());
    if (const Unit* leader = u->leader) Fetch(leader->go.cell());
  }
  if (const Unit* u = asked(i + kPartsCells)) {
    if (const ImprovedAnimator* a = u->animator.Get()) Fetch(a->_animator.cell());
    if (const Unit* leader = u->leader) FetchLines(leader->go.Get());
  }
  if (const Unit* u = asked(i + kPartsOfParts))
    if (const ImprovedAnimator* a = u->animator.Get()) FetchLines(a->Animator());
}

}  // namespace

void BotSystem::Inject(ecs::Injector& in) {
  in(botNotPlayer);
  in(bots);
  in(_unitSystem);
}

void BotSystem::Run() {
  UpdateLeaders();
  UpdateMinions();
}

float BotSystem::RestTime() {
  return static_cast<float>(engine::Random::Range(kRestMin, kRestMax));
}

void BotSystem::UpdateLeaders() {
  const float dt = engine::Time::deltaTime();
  for (const int i : botNotPlayer->Iterate()) {
    FetchAhead(*botNotPlayer, i, true);
    BotComponent& t = botNotPlayer->Get1(i);
    Unit& u = botNotPlayer->Get2(i).value;
    // A unit destroyed earlier in the frame is visited with a reset record.
    if (!u.so || !u.go || u.leader != nullptr) continue;
    // An attack plays out before anything new is decided.
    if (AttackPlaying(u)) continue;
    _unitSystem->UpdateTargets(u);

    if (!u.atkTargets.empty()) {
      u.startAttack = true;
      u.state = "attack target";
    } else if (!u.viewTargets.empty()) {
      MoveUnitToPos(u, PositionOf(*u.viewTargets.front()));
      u.state = "view target";
    } else if (t.idleTimer > 0) {
      t.idleTimer -= dt;
      u.moveDir = {0, 0, 0};
      u.viewDir = {0, 0, 0};
    } else if (u.walkingWorking) {
      u.state = "walking";
      if (MoveUnitToPos(u, u.walkingPoint)) {
        u.walkingWorking = false;
        t.idleTimer = RestTime();
      }
    } else if (ChooseWalkingPoint(u)) {
      // The walk starts next frame.
      u.walkingWorking = true;
      u.state = "walking";
    } else {
      // Nowhere to go (no spawner, or a square too small for its radius): rest, then try again.
      t.idleTimer = RestTime();
    }
  }
}

bool BotSystem::ChooseWalkingPoint(Unit& unit) {
  const Spawner* spawner = unit._spawner.Get();
  if (spawner == nullptr) return false;
  const engine::Vec3 at = PositionOf(unit);
  // A uniform pick among the far points, counted first and then walked to, with no list made.
  const auto far = [&](engine::Vec3 p) { return engine::Vec3::Distance(p, at) > spawner->radius; };
  int count = 0;
  spawner->ForEachScanPoint([&](engine::Vec3 p) { count += far(p) ? 1 : 0; });
  if (count == 0) return false;
  int pick = engine::Random::Range(0, count);
  spawner->ForEachScanPoint([&](engine::Vec3 p) {
    if (far(p) && pick-- == 0) unit.walkingPoint = p;
  });
  return true;
}

void BotSystem::UpdateMinions() {
  for (const int i : bots->Iterate()) {
    FetchAhead(*bots, i, false);
    Unit& u = bots->Get2(i).value;
    if (!u.so || !u.go || u.leader == nullptr || !u.leader->go) continue;
    if (AttackPlaying(u)) continue;
    _unitSystem->UpdateTargets(u);

    Unit& leader = *u.leader;
    if (leader.Moving()) {
      // While the leader moves the minion neither attacks nor chases.
      u.state = "follow leader";
      OriginalMove(u);
      const engine::Vec3 there = PositionOf(leader);
      if (engine::Vec3::Distance(PositionOf(u), there) > kLeash) u.go->transform.setPosition(there);
    } else if (!u.atkTargets.empty()) {
      u.startAttack = true;
      u.state = "attack target";
    } else if (!u.viewTargets.empty()) {
      MoveUnitToPos(u, PositionOf(*u.viewTargets.front()));
      u.state = "view target";
    }
  }
}

void BotSystem::OriginalMove(Unit& unit) {
  const Unit& leader = *unit.leader;
  const float speed = leader.moveDir.magnitude();
  const engine::Vec3 heading3 = leader.moveDir.normalized();
  const engine::Vec2 heading{heading3.x, heading3.y};
  const engine::Vec3 gap = PositionOf(leader) - PositionOf(unit);
  const engine::Vec2 toLeader{gap.x, gap.y};
  const float angle = Angle(heading, toLeader.normalized());
  // Drawn even when nothing comes of it, so the shared sequence does not depend on positions.
  const int divisor = engine::Random::Range(kTurnDivisorMin, kTurnDivisorMax);
  const engine::Vec3 wish = SceneExtensions::Rotate(engine::Vec3{toLeader.x, toLeader.y, 0},
                                                    angle / static_cast<float>(divisor))
                                .normalized() *
                            speed;
  // A minion standing on its leader has no direction to take.
  if (wish.magnitude() > 0) {
    unit.moveDir = wish.normalized();
    unit.viewDir = unit.moveDir;
  }
}

bool BotSystem::MoveUnitToPos(Unit& unit, engine::Vec3 pos) {
  const engine::Vec3 delta = pos - PositionOf(unit);
  const engine::Vec3 dir = delta.normalized();
  unit.viewDir = dir;
  unit.moveDir = dir;
  return delta.magnitude() < kArrivalDistance;
}

}  // namespace game
