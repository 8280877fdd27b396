#pragma once
// A world and a scene with a unit template built in code, as the content builds one: the root
// carries the body and the collider, the figure below it the renderer, the animator, its front
// end and the equipment anchors, and the overhead display its hit-point bar.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ecs/world.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "game/figure/character_rig.h"
#include "game/figure/improved_animator.h"
#include "game/interface/hp_bar.h"
#include "game/interface/unit_ui.h"
#include "game/units/components.h"
#include "game/units/definitions.h"

namespace game::testing {

class UnitsFixture : public ::testing::Test {
 protected:
  UnitsFixture() : unitTemplate(MakeTemplate()) { engine::Time::Reset(); }
  ~UnitsFixture() override { engine::Time::Reset(); }

  /// A loaded-like definition: named, on the template, set up.
  template <class T>
  std::shared_ptr<T> UnitDef(const std::string& id) {
    auto so = std::make_shared<T>();
    so->name = id;
    so->sceneTemplate = *unitTemplate;
    so->SetUp();
    return so;
  }
  template <class T>
  std::shared_ptr<T> ItemDef(const std::string& id) {
    auto so = std::make_shared<T>();
    so->name = id;
    return so;
  }

  Unit& UnitOf(ecs::Entity e) { return e.Get<UnitComponent>().value; }
  Item& ItemOf(ecs::Entity e) { return e.Get<ItemComponent>().value; }

  /// Builds the item and puts it in the unit's inventory.
  Item& Give(Unit& unit, const std::shared_ptr<ItemSo>& so) {
    const ecs::Entity e = so->BuildEntity(world, scene);
    unit.inventory.push_back(e);
    return ItemOf(e);
  }

  /// The names of the shown children of an anchor of the unit's rig.
  static std::vector<std::string> Shown(const engine::Ref<engine::GameObject>& anchor) {
    std::vector<std::string> out;
    for (int i = 0; anchor && i < anchor->childCount(); ++i)
      if (anchor->child(i).activeSelf()) out.push_back(anchor->child(i).name);
    return out;
  }

  static std::unique_ptr<engine::GameObject> MakeTemplate() {
    auto root = std::make_unique<engine::GameObject>("Unit");
    root->AddBehaviour<engine::Rigidbody2D>();
    auto& box = root->AddBehaviour<engine::BoxCollider2D>();
    box.size = {0.8f, 0.6f};
    box.offset = {0, 0.25f};

    engine::GameObject& figure = root->AddChild("Figure");
    figure.AddBehaviour<engine::SpriteRenderer>();
    figure.AddBehaviour<engine::Animator>();
    figure.AddBehaviour<ImprovedAnimator>();
    auto& rig = figure.AddBehaviour<CharacterRig>();
    const auto anchor = [&](const char* name, std::initializer_list<const char*> pieces) {
      engine::GameObject& a = figure.AddChild(name);
      for (const char* p : pieces) {
        engine::GameObject& piece = a.AddChild(p);
        piece.AddBehaviour<engine::SpriteRenderer>();
        piece.SetActive(false);
      }
      return engine::Ref<engine::GameObject>(a);
    };
    rig.hand = anchor("Hand", {"tool_slime", "bow_slime", "MonSword"});
    rig.head = anchor("Head", {"slime_helmet"});
    rig.body = anchor("Body", {"slime_chest"});
    rig.boot1 = anchor("Boot1", {"slime_boots"});
    rig.boot2 = anchor("Boot2", {"slime_boots"});

    engine::GameObject& ui = root->AddChild("UnitUI");
    auto& unitUi = ui.AddBehaviour<UnitUI>();
    engine::GameObject& bar = ui.AddChild("HpBar");
    auto& hpBar = bar.AddBehaviour<HpBar>();
    hpBar.value = bar.AddChild("Fill");
    unitUi.HpBar = hpBar;
    return root;
  }

  std::unique_ptr<engine::GameObject> unitTemplate;
  engine::Scene scene;
  ecs::World world;
};

}  // namespace game::testing
