// The buttons over the world (the portal's, the corpses') in the running game, where the camera
// brings them: none lies under another or under the HUD, none covers the hero, and a tap on one
// reaches that one, through the event system and the camera as on the phone.

#include <limits>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/floating_layout.h"
#include "game/combat/damage_request.h"
#include "game/combat/unit_system.h"
#include "game/corpses/corpse_component.h"
#include "game/corpses/corpse_system.h"
#include "game/interface/hud_moments.h"
#include "game/interface/scene_refs.h"
#include "game/scene/game_scene.h"
#include "game/world/gen_portal.h"
#include "game/world/gen_portal_system.h"
#include "game/world/level.h"
#include "game/world/spawner_system.h"
#include "live_game.h"

namespace live {
namespace {

using engine::Rect;
using engine::Vec2;
using engine::Vec3;

constexpr Vec2 kCanvas{540, 960};

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string Show(const Rect& r) {
  std::string out = "(";
  out += std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + " x " +
         std::to_string(r.h) + ")";
  return out;
}

class FloatingButtons : public LiveGame {
 protected:
  FloatingButtons() {
    portal = RefsOf(*startup).genPortal->GetBehaviour<game::GenPortal>();
    corpses = startup->systems->Find<game::CorpseSystem>();
    units = startup->systems->Find<game::UnitSystem>();
    Click(ButtonNamed("AcceptButton"));  // the privacy sheet of a first start covers the bottom
  }

  // Where a UI object is on the screen: an overlay's in its pixels, a world one's through the
  // camera.
  [[nodiscard]] Rect OnScreen(const engine::GameObject& go) {
    engine::ui::Layout(scene, kCanvas);
    const Rect r = go.GetBehaviour<engine::ui::RectTransform>()->worldRect();
    bool world = false;
    for (const engine::GameObject* up = &go; up && !world; up = up->parent())
      if (const auto* c = up->GetBehaviour<engine::ui::Canvas>())
        world = c->renderMode == engine::ui::RenderMode::kWorldSpace;
    if (!world) return r;
    const auto* camera = engine::Camera::Main(scene);
    const Vec2 a = camera->WorldToScreen({r.x, r.y, 0}, kCanvas);
    const Vec2 b = camera->WorldToScreen({r.x + r.w, r.y + r.h, 0}, kCanvas);
    return {a.x, a.y, b.x - a.x, b.y - a.y};
  }
  void Tap(const engine::ui::Button& button) {
    const Rect r = OnScreen(button.gameObject());
    const Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
    MouseDown(at);
    Step();
    MouseUp(at);
    Step();
  }

  // The HUD's panels, as the player sees them.
  [[nodiscard]] std::vector<std::pair<std::string, Rect>> Panels() {
    std::vector<std::pair<std::string, Rect>> panels;
    for (const char* name :
         {"HomeButton", "BuffButton", "gold", "pet", "enemy", "hudPlayerHpBar", "GermonsUi",
          "HeroButton", "PetsButton", "MinimapButton", "MinionButton"})
      if (const engine::GameObject* go = scene.Find(name)) panels.emplace_back(name, OnScreen(*go));
    return panels;
  }
  // The hero's figure with the bar over it.
  [[nodiscard]] Rect HeroOnScreen() {
    const auto* camera = engine::Camera::Main(scene);
    const Vec2 feet = camera->WorldToScreen(Hero()->go->transform.position(), kCanvas);
    const float tile = camera->PixelsPerUnit(kCanvas);
    return {feet.x - tile / 2, feet.y, tile, tile * 1.5f};
  }
  // Every shown button over the world: none under another, under a panel, over the hero or off
  // the screen.
  void ExpectClear(const std::vector<const engine::ui::Button*>& buttons) {
    const auto panels = Panels();
    std::vector<Rect> rects;
    for (const engine::ui::Button* b : buttons) {
      ASSERT_TRUE(b->gameObject().activeInHierarchy()) << b->gameObject().name << " is shown";
      const auto* floating = b->gameObject().GetBehaviourInParent<engine::ui::FloatingCanvas>();
      ASSERT_TRUE(floating == nullptr || !floating->parked())
          << b->gameObject().name << " is shown";
      const Rect r = OnScreen(b->gameObject());
      const std::string what = b->gameObject().name + " at " + Show(r);
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= kCanvas.x && r.y + r.h <= kCanvas.y)
          << what << " is on the screen";
      for (const auto& [name, panel] : panels)
        EXPECT_FALSE(Overlap(r, panel)) << what << " lies under " << name << " " << Show(panel);
      EXPECT_FALSE(Overlap(r, HeroOnScreen())) << what << " covers the hero";
      for (size_t k = 0; k < rects.size(); ++k)
        EXPECT_FALSE(Overlap(r, rects[k]))
            << what << " lies over " << buttons[k]->gameObject().name << " " << Show(rects[k]);
      rects.push_back(r);
    }
  }
  // A corpse of a slime lying at `at`, as a slain pack's minion leaves one.
  game::Corpse& CorpseAt(Vec3 at) {
    game::Unit& mon = StandingMonster("slime", at);
    corpses->CreateCorpse(mon);
    mon.go->transform.setPosition({400, 400, 0});  // out of the way
    auto& all = FilterOf<game::CorpseComponent>();
    return *all.GetEntity(all.Count() - 1).Get<game::CorpseComponent>().value;
  }
  void StandAt(Vec3 at) {
    Hero()->go->transform.setPosition(at);
    Step(3);  // the buttons show, the camera settles
  }
  [[nodiscard]] Vec3 PortalAt() const { return portal->transform().position(); }
  [[nodiscard]] std::vector<const engine::ui::Button*> PortalButtons() const {
    return {portal->Button.Get(), portal->minus.Get(), portal->plus.Get()};
  }

  game::GenPortal* portal = nullptr;
  game::CorpseSystem* corpses = nullptr;
  game::UnitSystem* units = nullptr;
};

// Below the portal, on it, beside it and above it: its buttons are where a finger can reach them.
TEST_F(FloatingButtons, ThePortalsButtonsStayClearOfTheHudAndTheHeroAndAnswerTheirTaps) {
  for (const Vec3 offset : {Vec3{0, -1.2f, 0}, Vec3{0, -1.8f, 0}, Vec3{0, 0, 0}, Vec3{-2, -1, 0},
                            Vec3{2.5f, -1, 0}, Vec3{0, 2, 0}}) {
    SCOPED_TRACE("hero at the portal + (" + std::to_string(offset.x) + ", " +
                 std::to_string(offset.y) + ")");
    StandAt(PortalAt() + offset);
    ExpectClear(PortalButtons());
    const int level = factory->portalLevel;
    Tap(*portal->plus);
    EXPECT_EQ(factory->portalLevel, level + 1);
    Tap(*portal->plus);
    Tap(*portal->minus);
    EXPECT_EQ(factory->portalLevel, level + 1);
  }
}

TEST_F(FloatingButtons, ThePortalsLevelStopsAtTheLimitsInsteadOfWrapping) {
  StandAt(PortalAt() + Vec3{0, -1.2f, 0});
  factory->portalLevel = std::numeric_limits<int>::max();
  Tap(*portal->plus);
  EXPECT_EQ(factory->portalLevel, std::numeric_limits<int>::max());
  Step(1);
  EXPECT_EQ(portal->levelLabel->text, "Level 2147483647");
  Tap(*portal->minus);
  EXPECT_EQ(factory->portalLevel, std::numeric_limits<int>::max() - 1);
  factory->portalLevel = std::numeric_limits<int>::min();
  Tap(*portal->minus);
  EXPECT_EQ(factory->portalLevel, std::numeric_limits<int>::min());
  Tap(*portal->plus);
  EXPECT_EQ(factory->portalLevel, std::numeric_limits<int>::min() + 1);
}

TEST_F(FloatingButtons, ATapOnTameUnderThePortalsMinusTamesAndLeavesTheLevel) {
  // Where the portal's minus was drawn over the corpse's Tame.
  game::Corpse& corpse = CorpseAt(PortalAt() + Vec3{-0.94f, 2.9f, 0});
  StandAt(PortalAt() + Vec3{-1.5f, -1.5f, 0});
  std::vector<const engine::ui::Button*> shown = PortalButtons();
  shown.push_back(corpse.tameBtn.Get());
  shown.push_back(corpse.gemBtn.Get());
  ExpectClear(shown);
  const int level = factory->portalLevel;
  const size_t minions = units->GetCommonMinions(*Hero()).size();
  Tap(*corpse.tameBtn);
  EXPECT_EQ(factory->portalLevel, level);
  EXPECT_EQ(units->GetCommonMinions(*Hero()).size(), minions + 1) << "tamed";
}

TEST_F(FloatingButtons, TheCorpsesOfAFightLieApartAndEachTameTamesItsOwn) {
  // Two packs slain round the hero near the portal: their corpses lie on one another.
  const Vec3 fight = PortalAt() + Vec3{1, -1.5f, 0};
  std::vector<game::Corpse*> pile;
  for (const Vec3 d :
       {Vec3{0, 0, 0}, Vec3{0.2f, 0.1f, 0}, Vec3{-0.3f, 0.2f, 0}, Vec3{0.5f, -0.4f, 0}})
    pile.push_back(&CorpseAt(fight + d));
  StandAt(fight);
  std::vector<const engine::ui::Button*> shown = PortalButtons();
  for (const game::Corpse* c : pile) {
    shown.push_back(c->tameBtn.Get());
    shown.push_back(c->gemBtn.Get());
  }
  ExpectClear(shown);
  for (const game::Corpse* c : pile)
    EXPECT_FALSE(c->gameObject().GetBehaviourInChildren<engine::ui::FloatingCanvas>()->parked());

  // From the first one made (drawn under the others) up: each tap takes its own corpse only.
  const int level = factory->portalLevel;
  for (size_t k = 0; k < pile.size(); ++k) {
    SCOPED_TRACE("corpse " + std::to_string(k));
    const engine::Ref<game::Corpse> corpse = pile[k];
    const int before = FilterOf<game::CorpseComponent>().Count();
    Tap(*pile[k]->tameBtn);
    EXPECT_FALSE(corpse) << "its own corpse is tamed";
    EXPECT_EQ(FilterOf<game::CorpseComponent>().Count(), before - 1) << "and no other";
    if (corpse) break;
  }
  EXPECT_EQ(factory->portalLevel, level);
}

TEST_F(FloatingButtons, ACrowdOfCorpsesShowsWhatHasRoomAndHidesTheRest) {
  const Vec3 fight = PortalAt() + Vec3{1, -1.5f, 0};
  std::vector<game::Corpse*> crowd;
  for (int k = 0; k < 16; ++k)
    crowd.push_back(&CorpseAt(
        fight + Vec3{0.1f * static_cast<float>(k % 4), 0.1f * static_cast<float>(k / 4), 0}));
  StandAt(fight);
  std::vector<const engine::ui::Button*> shown = PortalButtons();
  std::vector<game::Corpse*> hidden;
  for (game::Corpse* c : crowd) {
    const auto* floating = c->gameObject().GetBehaviourInChildren<engine::ui::FloatingCanvas>();
    if (floating->parked()) {
      hidden.push_back(c);
      continue;
    }
    shown.push_back(c->tameBtn.Get());
    shown.push_back(c->gemBtn.Get());
  }
  ASSERT_FALSE(hidden.empty()) << "sixteen pairs of buttons are more than the screen holds";
  ASSERT_GE(shown.size(), 3u + 2 * 3) << "three at least have room";
  ExpectClear(shown);
  // A hidden one takes no tap: the tap falls to the floor, or to the one shown there.
  const engine::Ref<game::Corpse> first = hidden.front();
  const int before = FilterOf<game::CorpseComponent>().Count();
  Tap(*hidden.front()->tameBtn);
  EXPECT_TRUE(first) << "a hidden corpse is not tamed";
  EXPECT_GE(FilterOf<game::CorpseComponent>().Count(), before - 1);
}

// "Dungeon cleared!" shows as the portal and the way home appear beside the hero: their buttons
// step clear of it rather than wait under it.
TEST_F(FloatingButtons, TheWayOnAfterAClearedDungeonStaysClearOfItsBanner) {
  auto& gen = *startup->systems->Find<game::GenPortalSystem>();
  gen.Generate();
  game::Level& level = *gen.lastLevel;
  Step(2);
  auto& spawners = *startup->systems->Find<game::SpawnerSystem>();
  for (const auto& s : level.spawners)
    for (const ecs::Entity e : spawners.GetSpawnerUnits(*s))
      game::CreateDamage(*startup->world, Hero()->entity, e, 1000000);
  Step(5);
  const engine::GameObject& banner = *RefsOf(*startup).hudMoments->banner->gameObject().parent();
  ASSERT_TRUE(banner.activeInHierarchy()) << "the dungeon is cleared";
  const Rect box = OnScreen(banner);
  int shown = 0;
  for (const engine::ui::Button* b : scene.FindObjectsOfType<engine::ui::Button>()) {
    const auto* floating = b->gameObject().GetBehaviourInParent<engine::ui::FloatingCanvas>();
    if (floating == nullptr || floating->parked() || !b->gameObject().activeInHierarchy()) continue;
    ++shown;
    const Rect r = OnScreen(b->gameObject());
    EXPECT_FALSE(Overlap(r, box)) << b->gameObject().name << " at " << Show(r)
                                  << " lies under the banner " << Show(box);
  }
  EXPECT_GE(shown, 2) << "the portal's and the way home's";
}

}  // namespace
}  // namespace live
