#pragma once
// Definitions: the data that describes one kind of unit or item, keyed by name (the id), and
// able to build the entity for its kind. They are also the game's persistent state: levels,
// flags and purses live here, not on the entities.
//
// Fields are stored (read from the content file, copied into every copy) or run-time (built by
// the constructor; a copy gets fresh ones). Definitions are always held by shared_ptr: units,
// items and companion records keep theirs alive.

#include <memory>
#include <string>
#include <vector>

#include "ecs/entity.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/scene/object.h"
#include "game/units/germon.h"
#include "game/units/mob_save.h"
#include "game/units/stat.h"
#include "game/units/wallet.h"

namespace ecs {
class World;
}
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

class FieldReader;

class EntitySo : public std::enable_shared_from_this<EntitySo> {
 public:
  virtual ~EntitySo() = default;
  EntitySo& operator=(const EntitySo&) = delete;

  /// The id.
  std::string name;
  // Stored. The content names the icon and the template; the loader resolves them.
  std::string iconName;
  std::shared_ptr<const engine::Sprite> icon;
  std::string templateName;                       // units only
  engine::Ref<engine::GameObject> sceneTemplate;  // units only

  /// Creates the entity of this kind; unit figures join `scene`. The base builds nothing and
  /// returns the null entity.
  virtual ecs::Entity BuildEntity(ecs::World& world, engine::Scene& scene);
  /// Reads the stored fields of this type from a content document.
  virtual void ReadFields(FieldReader& in);

 protected:
  /// Lets Clone reach the copy constructors through make_shared; nobody else can make one, so a
  /// definition is never copied by slicing.
  struct CopyKey {
    explicit CopyKey() = default;
  };

  EntitySo() = default;
  EntitySo(const EntitySo& other);
};

class UnitSo : public EntitySo {
 public:
  /// Base speed of every unit but the hero, in tenths of a world unit per second.
  static constexpr int MobSpd = 60;

  UnitSo();
  UnitSo(CopyKey, const UnitSo& other) : UnitSo(other) {}

  // Stored.
  int hp = 100;  // at level 0
  int dmg = 1;
  int hpUp = 1;  // per level
  int dmgUp = 1;
  StatInput<int> level = 0;
  int kills = 0;          // a companion's kill count
  bool equipped = false;  // a companion is taken along
  float lootStart = 1;    // base of the gold loot
  // Run-time.
  std::shared_ptr<Wallet> wallet;
  // Every frame reads these four of every unit: side by side, they take one or two cache lines.
  engine::Vec3 lastPosition;
  float reviveDefenseTimer = 0;
  /// A leader's companion records (run-time); the hero's is the factory's map.
  std::shared_ptr<GermonMap> germons;
  /// Saved minions to recreate around this unit.
  std::vector<MobSave> createMobs;
  Status status;

  /// Builds the hp, dmg, mve_spd and view_dst lines from the stored numbers. Runs when the
  /// definition is loaded and on every copy.
  virtual void SetUp();
  /// Stored fields copied, run-time fields fresh, set-up run, then the purse's amounts copied.
  [[nodiscard]] std::shared_ptr<UnitSo> CopySo() const;

  /// A new entity with a fresh UnitComponent whose unit has this definition, the template's copy
  /// in `scene` as its scene object (linked to the entity) and the parts found on it. Throws
  /// std::runtime_error naming the definition when it has no template.
  ecs::Entity BuildEntity(ecs::World& world, engine::Scene& scene) override;
  void ReadFields(FieldReader& in) override;

 protected:
  UnitSo(const UnitSo& other);
  /// A copy of the concrete type: stored fields only.
  [[nodiscard]] virtual std::shared_ptr<UnitSo> Clone() const;
};

class PlayerSo : public UnitSo {
 public:
  static constexpr int PlayerTeam = 0;
  /// The hero's base speed.
  static constexpr int PlayerSpd = 70;

  PlayerSo() = default;
  PlayerSo(CopyKey, const PlayerSo& other) : PlayerSo(other) {}

  int reviveCount = 0;  // stored: revives left in this dungeon
  /// The run's one hero purse, given by the loader before set-up; the set-up step points
  /// `wallet` at it, and copies share it.
  std::shared_ptr<Wallet> playerWallet;

  void SetUp() override;
  /// The unit steps, then the hero's marker, speed 70, 200 own hit points at every level, the
  /// name "player" and team 0.
  ecs::Entity BuildEntity(ecs::World& world, engine::Scene& scene) override;
  void ReadFields(FieldReader& in) override;

 protected:
  PlayerSo(const PlayerSo& other) = default;
  [[nodiscard]] std::shared_ptr<UnitSo> Clone() const override;
};

class BotSo : public UnitSo {
 public:
  BotSo() = default;
  BotSo(CopyKey, const BotSo& other) : BotSo(other) {}

  /// The unit steps, then the bot marker, the object named after the definition, and team 1.
  ecs::Entity BuildEntity(ecs::World& world, engine::Scene& scene) override;

 protected:
  BotSo(const BotSo& other) = default;
  [[nodiscard]] std::shared_ptr<UnitSo> Clone() const override;
};

class ItemSo : public EntitySo {
 public:
  ItemSo() = default;
  ItemSo(CopyKey, const ItemSo& other) : ItemSo(other) {}

  // Stored.
  std::string buyWalletId = "green";
  int buyPrice = 1;
  int upPrice = 1;  // per level
  StatInput<int> level = 1;
  int fastSlot = 0;  // no rule reads it
  StatInput<bool> equipped = false;
  std::string type;   // ItemType; set when an entity is built
  bool sold = false;  // the player owns it

  // Run-time: the lines that BuildEntity adds.
  Status status;

  /// Stored fields copied, status empty. Items have no set-up step.
  [[nodiscard]] std::shared_ptr<ItemSo> CopySo() const;
  /// upPrice x level, saturating at the 32-bit limit and never below 0.
  [[nodiscard]] int GetUpgradePrice() const;

  /// A new entity with an ItemComponent whose item has this definition.
  ecs::Entity BuildEntity(ecs::World& world, engine::Scene& scene) override;
  void ReadFields(FieldReader& in) override;

 protected:
  ItemSo(const ItemSo& other);
  [[nodiscard]] virtual std::shared_ptr<ItemSo> Clone() const;
};

class WeaponSo : public ItemSo {
 public:
  int dmg = 1;  // at level 0
  int dmgUp = 1;

  /// The item steps, with the type "weapon".
  ecs::Entity BuildEntity(ecs::World& world, engine::Scene& scene) override;
  void ReadFields(FieldReader& in) override;

 protected:
  WeaponSo() = default;
  WeaponSo(const WeaponSo& other) = default;
};

class SwordSo : public WeaponSo {
 public:
  SwordSo() = default;
  SwordSo(CopyKey, const SwordSo& other) : SwordSo(other) {}

  /// A melee weapon: dmg (DEX), def 1, atk_spd 100.
  ecs::Entity BuildEntity(ecs::World& world, engine::Scene& scene) override;

 protected:
  SwordSo(const SwordSo& other) = default;
  [[nodiscard]] std::shared_ptr<ItemSo> Clone() const override;
};

class BowSo : public WeaponSo {
 public:
  BowSo() = default;
  BowSo(CopyKey, const BowSo& other) : BowSo(other) {}

  /// A ranged weapon: dmg (DEX), atk_dst 2, atk_spd 50, crit 50.
  ecs::Entity BuildEntity(ecs::World& world, engine::Scene& scene) override;

 protected:
  BowSo(const BowSo& other) = default;
  [[nodiscard]] std::shared_ptr<ItemSo> Clone() const override;
};

class ArmorSo : public ItemSo {
 public:
  ArmorSo() = default;
  ArmorSo(CopyKey, const ArmorSo& other) : ArmorSo(other) {}

  int hp = 1;  // at level 0
  int hpUp = 1;

  /// The item steps, with the type "armor" and an hp line (STR).
  ecs::Entity BuildEntity(ecs::World& world, engine::Scene& scene) override;
  void ReadFields(FieldReader& in) override;

 protected:
  ArmorSo(const ArmorSo& other) = default;
  [[nodiscard]] std::shared_ptr<ItemSo> Clone() const override;
};

}  // namespace game
