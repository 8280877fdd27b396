#pragma once
// The one place where units and items come into being: the hero from the loaded definitions
// (his level, items and flags live there and survive his deaths), monsters, minions and
// companions from copies, and their items. At init it loads every definition of the content and
// the rosters, balances the listed items and the monster kinds, and creates the companion
// records. It also keeps the portal level, which sets the monster pool and the price of
// a random minion, and sells those minions.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ecs/filter.h"
#include "ecs/systems.h"
#include "game/factory/definition_loader.h"
#include "game/factory/roster_loader.h"
#include "game/units/components.h"
#include "game/units/definitions.h"
#include "game/units/wallet.h"

namespace engine {
class Scene;
}

namespace game {

class SceneRefs;
class Spawner;

class FactorySystem : public ecs::System {
 public:
  /// A growing strength index: from (5, 5) it takes the values 5, 10, 20, 35, 55, 80, ...
  class UnitBalancer {
   public:
    UnitBalancer(int _index, int _step) : index(_index), step(_step) {}

    int index;
    int step;  // the next increase of index

    void DoStep() {
      index += step;
      step += 5;
    }
    [[nodiscard]] int Add(int start) const { return start * index; }
    [[nodiscard]] int AddUp(int factor) const { return factor * index; }
  };

  /// Kills of a new companion record.
  static constexpr int startGermonKills = 0;
  /// The hero's and every other unit's base speed, in tenths of a world unit per second.
  static constexpr int PlayerSpd = PlayerSo::PlayerSpd;
  static constexpr int MobSpd = UnitSo::MobSpd;

  // Injected.
  SceneRefs* core = nullptr;
  ecs::World* world = nullptr;
  /// Index 0 is the hero.
  ecs::Filter<ecs::Inc<PlayerComponent, UnitComponent>>* players = nullptr;
  /// Every unit but the companions: the hero's ordinary minions are counted over it.
  ecs::Filter<ecs::Inc<UnitComponent>, ecs::Exc<GermonComponent>>* unitsNotGermons = nullptr;

  /// The loaded definitions, by id, for the whole run.
  DefinitionMap<ItemSo> itemMap;
  DefinitionMap<UnitSo> unitMap;
  /// The monster kinds, weakest first: the pool of a dungeon is a prefix of this list. From the
  /// rosters at init.
  std::vector<std::string> _mobsIds;
  /// The hero's items, in inventory and price order; from the rosters at init.
  std::vector<std::string> itemIds;
  /// The monster kinds that keep a companion record, in record order; from the rosters at init.
  std::vector<std::string> germonIds;
  /// The current dungeon level.
  int portalLevel = 1;
  /// One companion record per monster kind; also the hero's companion map.
  std::shared_ptr<GermonMap> germons = std::make_shared<GermonMap>();
  /// Running number appended to every unit's scene-object name; only grows.
  int index = 0;
  /// The hero's purse for the whole run: the hero definition holds it.
  std::shared_ptr<Wallet> playerWallet = std::make_shared<Wallet>(0);

  void Inject(ecs::Injector& in) override;
  /// Loads the definitions and the rosters of the frame's content folder, then balances and
  /// creates the companion records. Throws ContentError for broken content or a missing
  /// required id. A frame without a content folder (tests of other systems) loads nothing.
  void Init() override;

  // Lookups. A missing id throws std::out_of_range naming it.
  [[nodiscard]] const std::shared_ptr<UnitSo>& OriginalUnitSo(std::string_view id) const;
  [[nodiscard]] const std::shared_ptr<ItemSo>& OriginalItemSo(std::string_view id) const;
  /// A copy of the loaded definition (stored fields, fresh run-time ones), named `id`.
  [[nodiscard]] std::shared_ptr<UnitSo> CopyUnitSo(std::string_view id) const;
  [[nodiscard]] std::shared_ptr<ItemSo> CopyItemSo(std::string_view id) const;
  /// The loaded hero definition.
  [[nodiscard]] PlayerSo& GetPlayerSo() const;

  // Creation; the unit's scene object joins the frame's scene.
  /// The hero from the loaded definition of `id`, holding an entity of every listed item and
  /// wearing the flagged ones (the first item, given, when none is); followed by the camera.
  ecs::Entity CreatePlayer(std::string_view id);
  /// A monster of `so` carrying a copy of "MonSword", at `level` and full hit points.
  ecs::Entity CreateMon(const std::shared_ptr<UnitSo>& so, int level);
  ecs::Entity CreateMon(std::string_view id, int level);
  /// A monster of a copy of `minionId` beside the leader, in its spawner, following it.
  Unit& CreateMinion(std::string_view minionId, Unit& leaderUnit, int level);
  /// The same with the kind drawn from the spawner's minion ids, in that spawner.
  Unit& CreateMinion(Spawner& spawner, Unit& leaderUnit, int level);
  /// The record's companion beside its leader, following it, tinted green.
  void CreateGermon(Unit& leaderUnit, const std::shared_ptr<Germon>& germon, int level);
  ecs::Entity CreateItem(const std::shared_ptr<ItemSo>& so, int fastSlot);
  ecs::Entity CreateItemCopy(std::string_view id, int fastSlot);
  ecs::Entity CreateItemOriginal(std::string_view id, int fastSlot);
  /// The bare unit: built, at full hit points, numbered, with its overhead display.
  ecs::Entity CreateUnitCopy(std::string_view id);
  ecs::Entity CreateUnitOriginal(std::string_view id);

  // The monster pool and prices.
  /// How many monster kinds the portal level allows: 1 below level 1, 2 up to 5, 3 up to 15,
  /// one more each time the level passes a step that grows by 5 (10, 15, 20, ...).
  [[nodiscard]] int MaxMobs() const;
  /// The first MaxMobs() monster ids, at most all of them.
  [[nodiscard]] std::vector<std::string> mobIds() const;
  /// Gold.
  /// The portal level, and 1 below it: a price never pays the buyer.
  [[nodiscard]] int BuyRandomMobPrice() const { return std::max(portalLevel, 1); }
  /// While the hero leads fewer ordinary minions than his limit and can pay the price, takes it
  /// and gives him a minion of a random kind of the pool at the portal level. At the limit he
  /// keeps his gold.
  void BuyRandomMinion();

  // The balance.
  /// Takes the lists of the loaded rosters.
  void SetRosters(Rosters rosters);
  /// Prices, damage and hit points of the listed items from a doubling price base and a growing
  /// strength index; one strength curve for every monster kind, which differ only in their own
  /// damage growth (divided by 10). The loaded definitions' stat lines keep their numbers from
  /// before: only copies made afterwards see the balanced ones.
  void Balance();
  /// A record per kind of germonIds on a copy made after the balance, with no kills.
  void CreateGermonsData();
  /// The unit's gold loot: Unit::GoldLoot, the one place of the formula.
  [[nodiscard]] static int formulaUnitGoldLoot(const Unit& unit);

 private:
  ecs::Entity CreateUnit(const std::shared_ptr<UnitSo>& so);
  [[nodiscard]] engine::Scene& GameScene() const;
};

}  // namespace game
