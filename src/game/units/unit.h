#pragma once
// The runtime record of one living unit: the hero, a monster, a minion or a companion. It binds
// its definition (level, stat lines, purse, companion records), its scene object and the engine
// parts on it, its inventory of item entities and the per-frame state that the controllers and
// combat read and write.
//
// A Unit lives in the UnitComponent of its entity, whose storage never moves while the world
// lives; other units point at it (leader, target lists). Once its entity is destroyed the
// record is reset in place, so holders drop those pointers at the death: the damage system hands
// a dead leader's pack on before it destroys the leader, and target lists are rebuilt every frame.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/entity.h"
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "game/units/germon.h"
#include "game/units/ids.h"
#include "game/units/stat.h"
#include "game/units/unit_list.h"

namespace engine {
class Collider2D;
class GameObject;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

class CharacterRig;
class HpBar;
class ImprovedAnimator;
class Item;
class Spawner;
class UnitSo;
class UnitUI;
class Wallet;

/// Aligned to a cache line, so that the fields a frame reads take the fewest lines.
class alignas(64) Unit {
 public:
  /// Mass of a leader: pushes do not move it. A follower weighs 1.
  static constexpr float kLeaderMass = 1000000;

  // What a frame reads of every unit comes first, in cache lines by who reads them: the first
  // line every walk over the units, the second the bots' wishes and the grid, then what the
  // target lists and the kept sums are checked by (the third and fourth lines, one after the
  // other in every target question), the lists, and what only the unit system reads. The rest
  // follows, after the state line.

  ecs::Entity entity;
  /// A monster's own copy, the hero's loaded definition or a companion record's definition.
  std::shared_ptr<UnitSo> so;
  engine::Ref<engine::GameObject> go;
  /// The unit this one follows; nullptr for a leader. Write through Leader(Unit*), which keeps
  /// followersSeen of the leader.
  Unit* leader = nullptr;
  engine::Ref<ImprovedAnimator> animator;
  engine::Ref<Spawner> _spawner;

  int team = 0;
  int curHp = 0;
  engine::Vec3 moveDir;
  engine::Vec3 viewDir;
  bool startAttack = false;
  bool walkingWorking = false;
  float stunTimer = 0;
  float buffTimer = 0;
  /// Seconds for which the hit-point bar stays shown.
  float hpTimer = 0;
  engine::Ref<engine::Rigidbody2D> body;
  engine::Ref<engine::Collider2D> collider;

  /// Item entities owned by the unit, in the order they were added.
  engine::PoolVector<ecs::Entity> inventory;
  engine::Ref<CharacterRig> charRig;

 private:
  // What the kept sums were made from.
  struct SumsKey {
    std::uint64_t changes = 0;  // never a count
    const void* so = nullptr;
    const ecs::Entity* items = nullptr;
    std::size_t itemCount = 0;
    bool operator==(const SumsKey&) const = default;
  };
  mutable SumsKey sumsKey_;
  mutable std::array<float, StatId::kCount> sums_{};

 public:
  /// What the unit system last set the rig's stun and buff markers to, and on which rig.
  struct Markers {
    const CharacterRig* rig = nullptr;
    bool stun = false, buff = false;
    friend bool operator==(const Markers&, const Markers&) = default;
  } markersShown;
  /// What the two lists were last answered for: the scene's count of positions set, the units'
  /// membership, the unit's reach, view and team, and how it searched. Asked again with none of
  /// them changed (the bot and the unit systems both ask in a frame), the lists stand.
  struct TargetsAnswered {
    bool known = false;
    std::uint64_t moves = 0, members = 0;
    int reach = 0, view = 0, team = 0, search = 0;
    friend bool operator==(const TargetsAnswered&, const TargetsAnswered&) = default;
  } targetsAnswered;
  UnitList atkTargets;
  UnitList viewTargets;
  engine::Ref<UnitUI> unitUI;
  /// What UpdateHp last gave the hit-point bar, and which bar: the fill follows the numbers, so
  /// it is set again only when they change.
  struct BarShown {
    const HpBar* bar = nullptr;
    int hp = 0, max = 0;
    friend bool operator==(const BarShown&, const BarShown&) = default;
  } barShown;
  ecs::Entity handItem;
  engine::Vec3 walkingPoint;
  /// The current behaviour, for diagnostics: "walking", "view target", "attack target", ...
  std::string state;

 public:
  /// The active sprite renderers of the scene object at creation; tinted together. Pooled, as
  /// the inventory: a unit born on an id that held only a hit before still takes no new room.
  engine::PoolVector<engine::Ref<engine::SpriteRenderer>> rens;
  std::map<std::string, BaseStatus> baseStats;  // nothing fills it
  /// Every unit given this one as leader, some of them since gone or following another: the
  /// minion queries look at these instead of at all units.
  UnitList followersSeen;
  std::string location{LocationId::home};
  bool _canCorpse = false;
  /// The most plain minions a unit leads.
  static constexpr int DefaultMaxMons = 10;
  int MaxMons = DefaultMaxMons;
  float MaxBuffTimer = 300;

  // Pass-through to the definition.
  [[nodiscard]] int level() const;
  void level(int value);
  [[nodiscard]] Status& status() const;
  [[nodiscard]] Wallet& wallet() const;
  void wallet(std::shared_ptr<Wallet> value);
  [[nodiscard]] GermonMap& germons() const;
  void germons(std::shared_ptr<GermonMap> value);
  [[nodiscard]] bool IsReviveDefense() const;

  [[nodiscard]] bool IsLeader() const { return leader == nullptr; }
  [[nodiscard]] bool IsMinion() const { return leader != nullptr; }
  [[nodiscard]] bool IsDead() const { return curHp <= 0; }
  [[nodiscard]] int HpPercent() const;
  [[nodiscard]] bool Moving() const { return moveDir.magnitude() > 0; }
  [[nodiscard]] bool Stunned() const { return stunTimer > 0; }
  [[nodiscard]] bool canCorpse() const { return _canCorpse; }
  void canCorpse(bool value) { _canCorpse = value; }
  [[nodiscard]] const engine::Ref<Spawner>& spawner() const { return _spawner; }
  /// Belongs to `value` from now on; a registered spawner notes the unit among its units.
  void spawner(engine::Ref<Spawner> value);
  [[nodiscard]] Unit* Leader() const { return leader; }
  /// Follows `value` (nullptr: leads). A leader is heavy, a follower light; a follower takes its
  /// leader's team and, as its own base speed, the leader's speed at this moment.
  void Leader(Unit* value);

  // Effective stats: the unit's own line and its equipped items' lines at their levels, with all
  // multipliers summed before they scale. Kept from call to call while StatChanges::Count(), the
  // definition and the list of items stand.
  [[nodiscard]] float SumStat(std::string_view statId) const;
  /// AtkDst() and ViewDst() together, as a target search needs both.
  [[nodiscard]] std::pair<int, int> AtkAndViewDst() const;
  [[nodiscard]] int MaxHp() const;
  [[nodiscard]] int Dmg() const;
  [[nodiscard]] int Def() const;
  [[nodiscard]] int AtkDst() const;
  [[nodiscard]] int ViewDst() const;
  [[nodiscard]] int Crit() const;
  [[nodiscard]] int StatStun() const;
  [[nodiscard]] int StatDodge() const;
  [[nodiscard]] int StatIgnoreStun() const;
  [[nodiscard]] float Knock() const;
  /// 1.3 times faster while buffed.
  [[nodiscard]] float MveSpd() const;
  /// World units per second.
  [[nodiscard]] float MveSpdConverted() const;
  /// 0.7 times the interval while buffed.
  [[nodiscard]] float AtkSpd() const;
  /// Seconds between two uses of the hand item.
  [[nodiscard]] float AtkSpdConverted() const;
  [[nodiscard]] float BuffMult(float ifBufMult) const;
  /// Gold paid for killing this unit: lootStart + level / 7 (integer division), truncated.
  [[nodiscard]] int GoldLoot() const;

  void SetMaxHp();
  /// Every hit costs at least 1; hit points may go below 0.
  void TakeDamage(int damage);
  /// Per frame: clamps to the maximum, feeds the bar, shows it while hpTimer runs, counts down.
  void UpdateHp();
  void ShowHpBar() { hpTimer = 2; }
  void StartStun() { stunTimer = 2; }
  void EnableBuff() { buffTimer = MaxBuffTimer; }
  /// Asks the hand item for a use (its cooldown permitting).
  void UseHandItem();
  /// Equips the item (one per type), shows it on the rig and marks the unit for a UI refresh.
  void EquipItem(Item& item);
  void UnequipItem(Item& item);
  [[nodiscard]] std::vector<Item*> EquippedItems() const;
  [[nodiscard]] std::vector<Germon*> EquippedGermons() const;
  /// Centre of the collider's box; the object's position without a collider.
  [[nodiscard]] engine::Vec3 BodyCenter() const;
  /// Half the width of the collider's box; 0 without a collider.
  [[nodiscard]] float GetRadius() const;
  void SetGoColor(engine::Color color);
  /// Standing, facing right, 100 hit points, empty inventory.
  void Reset();

 private:
  /// Every stat id's sum, in StatId's order.
  [[nodiscard]] const std::array<float, StatId::kCount>& Sums() const;
};

}  // namespace game
