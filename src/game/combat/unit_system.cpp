#include "game/combat/unit_system.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "game/factory/factory_system.h"
#include "game/figure/character_rig.h"
#include "game/figure/improved_animator.h"
#include "game/interface/unit_ui.h"
#include "game/units/definitions.h"
#include "game/units/fetch.h"
#include "game/units/minions.h"

namespace game {

void UnitSystem::Inject(ecs::Injector& in) {
  in(units);
  in(unitsNotGermons);
  in(players);
  in(germons);
  in(_factorySystem);
  in(_levelSystem);
}

void UnitSystem::enabled(bool value) {
  _enabled = value;
  if (value) return;
  for (const int i : units->Iterate())
    if (engine::Rigidbody2D* body = units->Get1(i).value.body.Get()) body->setVelocity({0, 0});
}

namespace {

// A unit's visit reads its record, its definition and the parts of its figure. They are fetched a
// link at a time for the units ahead: the record for a unit far on, the cells for a nearer one
// (whose record is in by then), the parts for a nearer one still, the parts' parts last.
template <class Units>
void FetchAhead(const Units& units, int i) {
  constexpr int kRecord = 20, kCells = 14, kParts = 9, kPartsCells = 5, kPartsOfParts = 2;
  const int n = units.Count();
  const auto unit = [&](int at) -> const Unit* { return at < n ? &units.Get1(at).value : nullptr; };
  // What a frame reads of a record ends with its state line.
  if (const Unit* u = unit(i + kRecord)) FetchRange(u, &u->state + 1);
  if (const Unit* u = unit(i + kCells)) {
    Fetch(u->inventory.data());
    if (const UnitSo* so = u->so.get()) {
      Fetch(&so->lastPosition);
      Fetch(&so->createMobs);
    }
    Fetch(u->go.cell());
    Fetch(u->body.cell());
    Fetch(u->animator.cell());
    Fetch(u->charRig.cell());
    Fetch(u->unitUI.cell());
  }
  if (const Unit* u = unit(i + kParts)) {
    for (const ecs::Entity item : u->inventory)
      if (item.Has<ItemComponent>()) Fetch(&item.Get<ItemComponent>().value.atkSpdTimer);
    FetchLines(u->go.Get());
    FetchLines(u->body.Get());
    FetchLines(u->animator.Get());
    FetchLines(u->unitUI.Get());
  }
  if (const Unit* u = unit(i + kPartsCells)) {
    if (const ImprovedAnimator* a = u->animator.Get()) Fetch(a->_animator.cell());
    if (const UnitUI* ui = u->unitUI.Get()) {
      Fetch(ui->HpBar.cell());
      Fetch(ui->label.cell());
    }
  }
  if (const Unit* u = unit(i + kPartsOfParts)) {
    if (const ImprovedAnimator* a = u->animator.Get()) FetchLines(a->_animator.Get());
    if (const UnitUI* ui = u->unitUI.Get()) {
      FetchLines(ui->HpBar.Get());
      if (const engine::ui::Text* label = ui->label.Get()) Fetch(&label->text);
    }
  }
}

}  // namespace

void UnitSystem::Run() {
  if (!_enabled) return;
  const float dt = engine::Time::deltaTime();
  // Units created during the walk (companions, queued minions) join when it ends.
  // A unit destroyed during the walk is still visited with a reset record: it is skipped.
  for (const int i : units->Iterate()) {
    FetchAhead(*units, i);
    if (Unit& u = units->Get1(i).value; u.so) Advance(u, dt);
  }
}

void UnitSystem::Advance(Unit& u, float dt) {
  UnitSo& so = *u.so;
  // Read near the end for every unit, and almost always empty: asked for now, it is there by then.
  __builtin_prefetch(so.germons.get());
  if (CharacterRig* rig = u.charRig.Get()) {
    // The stun marker shows the protected spell after a revive. Only this switches the two
    // markers, so the rig and its markers are visited only when what they show changes.
    const Unit::Markers shown{rig, so.reviveDefenseTimer > 0, u.buffTimer > 0};
    if (shown != u.markersShown) {
      if (engine::GameObject* stun = rig->stun.Get()) stun->SetActive(shown.stun);
      if (engine::GameObject* buff = rig->buff.Get()) buff->SetActive(shown.buff);
      u.markersShown = shown;
    }
  }
  // Emptied only when it holds something: writing an empty string each frame would touch its
  // characters for every unit.
  if (UnitUI* ui = u.unitUI.Get())
    if (engine::ui::Text* label = ui->label.Get(); label && !label->text.empty())
      label->text.clear();
  // Where a revive puts the hero back.
  if (u.go) so.lastPosition = u.go->transform.position();
  so.reviveDefenseTimer -= dt;

  ImprovedAnimator* animator = u.animator.Get();
  if (u.startAttack) {
    u.UseHandItem();
    if (!u.handItem.IsNull() && u.handItem.IsAlive() && u.handItem.Has<UseRequest>() &&
        animator != nullptr)
      animator->AttackTrigger(0, 1, 1);
  }
  u.startAttack = false;
  u.stunTimer -= dt;

  engine::Rigidbody2D* body = u.body.Get();
  if (body != nullptr) {
    const float s = u.MveSpd() / kSpeedDivisor;
    const engine::Vec2 wanted{u.moveDir.x * s, u.moveDir.y * s};
    const engine::Vec2 v = body->velocity();
    body->setVelocity(v + (wanted - v) * kVelocityBlend);
  }
  u.UpdateHp();
  if (animator != nullptr) animator->SetSpeedParamater(body ? body->velocity().magnitude() : 0.0f);

  // The figure under the root turns; the root keeps its collider unmirrored. Walking, it faces
  // the way it looks; standing, it faces what it strikes. Only the picture turns: the view
  // direction that the rules read stays.
  if (u.go && u.go->transform.childCount() > 0) {
    float facing = u.viewDir.x;
    const bool standing = u.moveDir.x == 0 && u.moveDir.y == 0;
    if (standing && !u.atkTargets.empty() && u.atkTargets.front()->go) {
      const float dx =
          u.atkTargets.front()->go->transform.position().x - u.go->transform.position().x;
      if (dx != 0) facing = dx;
    }
    u.go->transform.GetChild(0).localEulerAngles =
        facing > 0 ? engine::Vec3{0, 0, 0} : engine::Vec3{0, 180, 0};
  }
  u.moveDir = {0, 0, 0};

  for (const ecs::Entity itemEntity : u.inventory) {
    Item& item = itemEntity.Get<ItemComponent>().value;
    if (item.atkSpdTimer > 0) item.atkSpdTimer -= dt;
  }

  UpdateTargets(u);
  ReviveGermons(u, dt);

  if (u.buffTimer > 0)
    u.buffTimer -= dt;
  else
    u.buffTimer = 0;

  if (!so.createMobs.empty() && _factorySystem != nullptr) {
    const std::vector<MobSave> queued = std::move(so.createMobs);
    so.createMobs.clear();
    for (const MobSave& m : queued)
      _factorySystem->CreateMinion(m.id, u, m.level);
  }
}

void UnitSystem::ReviveGermons(Unit& u, float dt) {
  // Only the hero's definition holds companion records.
  if (!u.so->germons || _factorySystem == nullptr) return;
  for (auto& entry : *u.so->germons) {
    const std::shared_ptr<Germon>& g = entry.second;
    if (!g->equipped()) continue;
    g->alive = false;
    for (const int i : germons->Iterate())
      if (germons->Get1(i).value == g) g->alive = true;
    if (g->alive) continue;
    g->reviveTimer -= dt;
    if (g->reviveTimer <= 0) {
      g->reviveTimer = Germon::REVIVE_MAX;
      _factorySystem->CreateGermon(u, g, g->level());
    }
  }
}

void UnitSystem::UpdateTargets(Unit& unit) {
  if (!unit.go) {
    unit.viewTargets.clear();
    unit.atkTargets.clear();
    unit.targetsAnswered = {};
    return;
  }
  const auto [atkDst, viewDst] = unit.AtkAndViewDst();
  const engine::Scene* scene = unit.go->scene();
  const std::uint64_t moves = scene != nullptr ? scene->moves() : 0;
  const Unit::TargetsAnswered asked{
      true, moves, units->version(), atkDst, viewDst, unit.team, static_cast<int>(targetSearch)};
  if (unit.targetsAnswered == asked) return;
  unit.targetsAnswered = asked;
  ++targetSearches_;
  unit.viewTargets.clear();
  unit.atkTargets.clear();
  const auto view = static_cast<float>(viewDst);
  const auto reach = static_cast<float>(atkDst);
  const auto guard = units->Iterate();
  if (targetSearch == TargetSearch::naive) {
    const engine::Vec3 at = unit.go->transform.position();
    const float radius = unit.GetRadius();
    for (const int i : guard) {
      const Seen seen = ScanTarget(unit, i, at, view, reach, radius);
      if (seen.view) unit.viewTargets.push_back(&units->Get1(i).value);
      if (seen.reach) unit.atkTargets.push_back(&units->Get1(i).value);
    }
    return;
  }
  if (grid_.Stale(*units, moves)) grid_.Build(*units, moves);
  // A filed searcher stands where the grid has it: nothing has moved since it was built.
  const TargetGrid::Entry* self = grid_.Filed(units->IndexOf(unit.entity.Id()));
  if (self != nullptr && self->unit != &unit) self = nullptr;
  const engine::Vec3 at = self ? self->position : unit.go->transform.position();
  const float radius = self ? self->radius : unit.GetRadius();
  // Nobody farther than this on x or y can pass either test below.
  const float search = std::max(view, radius + grid_.maxRadius() + reach + kAttackSlack);
  viewHits_.clear();
  reachHits_.clear();
  // Each hit is another unit of the filter: with room for all of them, a crowd closing in on the
  // hero makes no room in the middle of a fight.
  viewHits_.reserve(static_cast<std::size_t>(units->Count()));
  reachHits_.reserve(static_cast<std::size_t>(units->Count()));
  const int team = unit.team;
  grid_.ForEachNear(at, search, [&](const TargetGrid::Entry& e) {
    if (e.team == team || e.unit == &unit) return;
    // From the position and radius the grid holds.
    const Seen seen = Judge(engine::Vec3::Distance(at, e.position), view, reach, radius, e.radius);
    if (seen.view) viewHits_.push_back(e.index);
    if (seen.reach) reachHits_.push_back(e.index);
  });
  for (auto [hits, list] :
       {std::pair{&viewHits_, &unit.viewTargets}, std::pair{&reachHits_, &unit.atkTargets}}) {
    std::sort(hits->begin(), hits->end());
    for (const int i : *hits)
      list->push_back(&units->Get1(i).value);
  }
}

UnitSystem::Seen UnitSystem::ScanTarget(const Unit& unit, int i, engine::Vec3 at, float view,
                                        float reach, float radius) const {
  const Unit& o = units->Get1(i).value;
  if (&o == &unit || o.team == unit.team || !o.go) return {};
  return Judge(engine::Vec3::Distance(at, o.go->transform.position()), view, reach, radius,
               o.GetRadius());
}

void UnitSystem::DestroyUnit(ecs::Entity unitEntity) {
  if (unitEntity.IsNull() || !unitEntity.IsAlive() || !unitEntity.Has<UnitComponent>()) return;
  Unit& u = unitEntity.Get<UnitComponent>().value;
  // The record is reset when its entity goes: keep what is needed after.
  const engine::Ref<ImprovedAnimator> animator = u.animator;
  const engine::Ref<engine::Rigidbody2D> body = u.body;
  for (const ecs::Entity itemEntity : u.inventory)
    itemEntity.Destroy();
  // A monster's or minion's private definition goes with the reset record; a companion's belongs
  // to its record and the hero's outlives him, and both are shared elsewhere.
  unitEntity.Destroy();
  // The figure stays for its death clip, whose "Die" event removes it.
  if (ImprovedAnimator* a = animator.Get()) a->Die();
  if (engine::Rigidbody2D* b = body.Get()) b->gameObject().DestroyBehaviour(*b);
}

void UnitSystem::DestroyPlayer() {
  if (players == nullptr || players->Count() == 0) return;
  engine::log::Debug("DestroyPlayer");
  const Unit& hero = players->Get2(0).value;
  for (Unit* minion : GetAllMinions(hero))
    DestroyUnit(minion->entity);
  if (_levelSystem != nullptr) _levelSystem->DestroyDungeon();
}

template <class F>
UnitList UnitSystem::Minions(const Unit& unit, F& filter) const {
  if (targetSearch == TargetSearch::naive) return MinionsOf(unit, filter);
  InFilterOrder(
      unit.followersSeen, filter, [&unit](const Unit& c) { return c.leader == &unit; }, found_);
  UnitList out;
  out.reserve(found_.size());
  for (const auto& [index, minion] : found_)
    out.push_back(minion);
  return out;
}

UnitList UnitSystem::GetAllMinions(const Unit& unit) const {
  return Minions(unit, *units);
}

UnitList UnitSystem::GetCommonMinions(const Unit& unit) const {
  return Minions(unit, *unitsNotGermons);
}

int UnitSystem::CountCommonMinions(const Unit& unit) const {
  if (targetSearch == TargetSearch::naive)
    return static_cast<int>(MinionsOf(unit, *unitsNotGermons).size());
  InFilterOrder(
      unit.followersSeen, *unitsNotGermons, [&unit](const Unit& c) { return c.leader == &unit; },
      found_);
  return static_cast<int>(found_.size());
}

std::string UnitSystem::MinionCountAndLimitAString(const Unit& unit) const {
  return std::to_string(GetCommonMinions(unit).size()) + "/" + std::to_string(unit.MaxMons);
}

}  // namespace game
