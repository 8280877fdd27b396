// The companion window and the HUD's companion slots in the running game: a record's row, its
// get and level-up, equipping into the window's slots and taking out of them, all through the
// real input path, and the companions summoned beside the hero as the HUD shows them.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/scroll_rect.h"
#include "game/combat/destroy_request.h"
#include "game/hud/ui_system.h"
#include "game/interface/germon_window.h"
#include "game/interface/germons_ui.h"
#include "game/interface/scene_refs.h"
#include "game/scene/game_scene.h"
#include "game/units/definitions.h"
#include "game/units/germon.h"
#include "game/units/stat.h"
#include "game/units/unit.h"
#include "live_game.h"

namespace live {
namespace {

using engine::Vec3;

// Far from the home location's packs: nothing hurts the hero's companions there.
constexpr Vec3 kArena{300, 300, 0};
const std::string kLocked = "??? ?????";

class GermonWindowTest : public LiveGame {
 protected:
  GermonWindowTest() {
    window = RefsOf(*startup).germonWindow.Get();
    strip = RefsOf(*startup).GermonsUi.Get();
    ui = startup->systems->Find<game::UISystem>();
    if (game::Unit* hero = Hero()) hero->go->transform.setPosition(kArena);
  }

  /// The hero's companion record at `index`, in the window's order.
  [[nodiscard]] game::Germon& Record(int index) const {
    int i = 0;
    for (auto& [id, g] : Hero()->germons())
      if (i++ == index) return *g;
    throw std::out_of_range("no companion record " + std::to_string(index));
  }
  /// Opens the window by the HUD's button, rebuilt from the records as they are.
  void Open() {
    Click(ButtonNamed("PetsButton"));
    Step();
  }
  /// The rows of the last rebuild, in the window's order.
  [[nodiscard]] std::vector<game::GermonItemWidget*> Rows() const {
    std::vector<game::GermonItemWidget*> rows;
    const engine::GameObject& list = *window->itemList;
    for (int i = 0; i < list.childCount(); ++i)
      if (!list.child(i).destroyed())
        rows.push_back(list.child(i).GetBehaviour<game::GermonItemWidget>());
    return rows;
  }
  /// The row of the record at `index`, scrolled into view as a finger would.
  game::GermonItemWidget& Row(int index) {
    const std::vector<game::GermonItemWidget*> rows = Rows();
    auto* scroll = window->itemList->parent()->GetBehaviour<engine::ui::ScrollRect>();
    engine::ui::Layout(scene, {540, 960});
    scroll->setScrollOffset(
        static_cast<float>(index) *
        (rows.at(index)->gameObject().GetBehaviour<engine::ui::RectTransform>()->size().y +
         scroll->spacing));
    return *rows.at(index);
  }
  [[nodiscard]] game::EquipSlot& Slot(int k) const { return *window->slots.at(k); }
  /// The live companion unit of `g`, or nullptr.
  [[nodiscard]] game::Unit* Live(const game::Germon& g) const {
    auto& live = FilterOf<game::GermonComponent, game::UnitComponent>();
    for (int i = 0; i < live.Count(); ++i)
      if (live.GetEntity(i).Get<game::GermonComponent>().value.get() == &g)
        return &live.GetEntity(i).Get<game::UnitComponent>().value;
    return nullptr;
  }
  void Obtain(game::Germon& g, bool equipped) {
    g.level(1);
    g.equipped(equipped);
  }

  game::GermonWindow* window = nullptr;
  game::GermonsUI* strip = nullptr;
  game::UISystem* ui = nullptr;
};

TEST_F(GermonWindowTest, TheWindowHasARowPerRecordAndThreeSlotsAndOpensPaused) {
  ASSERT_NE(window, nullptr);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(window->slots.size(), 3u);
  EXPECT_EQ(strip->slots.size(), 3u);
  EXPECT_TRUE(Rows().empty()) << "the hero's creation marked him, but a hidden window waits";
  Open();
  EXPECT_TRUE(window->gameObject().activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_EQ(static_cast<int>(Rows().size()), Hero()->germons().size());
  for (int k = 0; k < 3; ++k) {
    EXPECT_FALSE(Slot(k).remove->gameObject().activeSelf());
    EXPECT_FALSE(Slot(k).gameObject().child(0).activeSelf());
    EXPECT_EQ(Slot(k).btn->listenerCount(), 0) << "tapping a blank slot does nothing";
  }
  Click(*window->gameObject().Find("Panel/Close")->GetBehaviour<engine::ui::Button>());
  EXPECT_FALSE(window->gameObject().activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  ui->OnMapEvent("open_companion_window");  // as the home's action object opens it
  EXPECT_TRUE(window->gameObject().activeSelf());
}

// A record's get button with a number of kills: what it gives, and the row afterwards.
struct GetCase {
  int kills;
  bool canGet;
  int levelAfter, killsAfter;
  const char* killsLine;  // the first line of the kills label afterwards
};

class GetButton : public GermonWindowTest, public testing::WithParamInterface<GetCase> {};

TEST_P(GetButton, UnlocksAtTenKillsAndTheCompanionCanThenBeEquippedAndIsSummoned) {
  const GetCase c = GetParam();
  game::Germon& g = Record(0);
  g.kills(c.kills);
  Open();
  {
    game::GermonItemWidget& row = Row(0);
    EXPECT_EQ(row.icon->color, (engine::Color{0, 0, 0, 1})) << "a locked record is a silhouette";
    EXPECT_EQ(row.icon->sprite, g.so->icon);
    EXPECT_EQ(row.name->text, kLocked);
    EXPECT_EQ(row.kills->text,
              "kills " + std::to_string(c.kills) + "/10\n" + kLocked + "\n" + kLocked);
    EXPECT_EQ(row.lvlUpLabel->text, "get");
    EXPECT_EQ(row.lvlUp->interactable, c.canGet);
    EXPECT_EQ(row.equip->listenerCount(), 0) << "a locked record cannot be equipped";
    EXPECT_FALSE(row.equip->interactable);
    Click(*row.lvlUp);
  }
  EXPECT_EQ(g.level(), c.levelAfter);
  EXPECT_EQ(g.kills(), c.killsAfter);

  game::GermonItemWidget& row = Row(0);
  EXPECT_EQ(row.kills->text.substr(0, row.kills->text.find('\n')), c.killsLine);
  if (!c.canGet) {
    EXPECT_EQ(row.lvlUpLabel->text, "get");
    Click(*row.equip);
    EXPECT_FALSE(g.equipped());
    return;
  }
  EXPECT_EQ(row.icon->color, (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(row.name->text, "Lv.1 " + g.id());
  const game::Status& status = g.so->status;
  EXPECT_EQ(row.kills->text, std::string(c.killsLine) +
                                 "\nhp: " + game::FloatText(status.GetResult("hp", 1)) +
                                 "\ndmg: " + game::FloatText(status.GetResult("dmg", 1)));
  EXPECT_EQ(row.lvlUpLabel->text, "lvlUp");
  EXPECT_FALSE(row.lvlUp->interactable) << "level 2 needs 11 kills";
  EXPECT_EQ(row.equip->image->color, (engine::Color{1, 1, 1, 1}));
  EXPECT_TRUE(row.equip->interactable);
  ASSERT_EQ(row.equip->listenerCount(), 1);
  Click(*row.equip);

  EXPECT_TRUE(g.equipped());
  EXPECT_EQ(Row(0).equip->image->color, (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(Slot(0).icon->sprite, g.so->icon);
  EXPECT_TRUE(Slot(0).remove->gameObject().activeSelf());
  EXPECT_TRUE(Slot(0).gameObject().child(0).activeSelf());
  EXPECT_FALSE(Slot(1).remove->gameObject().activeSelf());

  // Summoned at once, beside the hero, on his side; the HUD's first slot shows it alive.
  const game::Unit* companion = Live(g);
  ASSERT_NE(companion, nullptr);
  const game::Unit& hero = *Hero();
  EXPECT_EQ(companion->Leader(), &hero);
  EXPECT_EQ(companion->team, hero.team);
  EXPECT_LE(
      engine::Vec3::Distance(companion->go->transform.position(), hero.go->transform.position()),
      1.5f);
  const game::GermonItemUI& hud = *strip->slots.at(0);
  EXPECT_EQ(hud.icon->sprite, g.so->icon);
  EXPECT_FLOAT_EQ(hud.hpBar->_slider->value(), 1);
  EXPECT_FLOAT_EQ(hud.slider->value(), 0);
  EXPECT_EQ(strip->slots.at(1)->icon->sprite, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kills, GetButton,
                         testing::Values(GetCase{7, false, 0, 7, "kills 7/10"},
                                         GetCase{10, true, 1, 0, "kills 0/11"},
                                         GetCase{12, true, 1, 2, "kills 2/11"}));

// Two fingers lifted in the same frame press before the window is rebuilt.
TEST_F(GermonWindowTest, TwoFingersOnGetInOneFrameRaiseTheLevelOnce) {
  game::Germon& g = Record(0);
  g.kills(10);
  Open();
  game::GermonItemWidget& row = Row(0);
  TwoFingers(*row.lvlUp, *row.lvlUp);
  EXPECT_EQ(g.level(), 1);
  EXPECT_EQ(g.kills(), 0);
}

TEST_F(GermonWindowTest, TwoFingersOnEquipWithOneSlotFreeFillItOnce) {
  Obtain(Record(0), true);
  Obtain(Record(1), true);
  Obtain(Record(2), false);
  Obtain(Record(3), false);
  Open();
  game::GermonItemWidget& third = Row(2);
  game::GermonItemWidget& fourth = *Rows().at(3);  // shown below it
  TwoFingers(*third.equip, *fourth.equip);
  EXPECT_EQ(Hero()->EquippedGermons().size(), 3u);
  EXPECT_TRUE(Record(2).equipped() != Record(3).equipped());
}

TEST_F(GermonWindowTest, EquippingWithEverySlotTakenChangesNothingButRespawnsAtFullStrength) {
  for (int i = 0; i < 3; ++i)
    Obtain(Record(i), true);
  game::Germon& fourth = Record(3);
  Obtain(fourth, false);
  Step(2);  // all three are summoned
  std::vector<ecs::Entity> before;
  for (int i = 0; i < 3; ++i) {
    game::Unit* u = Live(Record(i));
    ASSERT_NE(u, nullptr);
    u->curHp = 1;
    before.push_back(u->entity);
  }
  Open();
  Click(*Row(3).equip);
  Step();  // the old units went in the click's frame; the unit system brings them back now

  EXPECT_FALSE(fourth.equipped());
  EXPECT_EQ(Live(fourth), nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Record(i).equipped());
    EXPECT_FALSE(before[static_cast<size_t>(i)].IsAlive()) << "the old unit " << i << " went";
    const game::Unit* u = Live(Record(i));
    ASSERT_NE(u, nullptr) << "companion " << i << " is back";
    EXPECT_EQ(u->curHp, u->MaxHp());
  }
}

TEST_F(GermonWindowTest, TakingTheFirstSlotsCompanionOffMovesTheSecondIntoTheFirstSlot) {
  game::Germon& first = Record(0);
  game::Germon& second = Record(1);
  Obtain(first, true);
  Obtain(second, true);
  ASSERT_NE(first.so->icon, second.so->icon);
  Open();
  EXPECT_EQ(Slot(0).icon->sprite, first.so->icon);
  EXPECT_EQ(Slot(1).icon->sprite, second.so->icon);
  Click(*Slot(0).btn);
  Step();

  EXPECT_FALSE(first.equipped());
  EXPECT_TRUE(second.equipped());
  EXPECT_EQ(Slot(0).icon->sprite, second.so->icon);
  EXPECT_TRUE(Slot(0).remove->gameObject().activeSelf());
  EXPECT_EQ(Slot(1).icon->sprite, nullptr);
  EXPECT_FALSE(Slot(1).remove->gameObject().activeSelf());
  EXPECT_FALSE(Slot(1).gameObject().child(0).activeSelf());
  EXPECT_EQ(Slot(1).btn->listenerCount(), 0);
  EXPECT_EQ(Live(first), nullptr) << "taken off, it is not summoned again";
  EXPECT_NE(Live(second), nullptr);
  EXPECT_EQ(strip->slots.at(0)->icon->sprite, second.so->icon);
  EXPECT_EQ(strip->slots.at(1)->icon->sprite, nullptr);
}

TEST_F(GermonWindowTest, AFallenCompanionsSliderStandsAtFourTenthsWithFourSecondsLeft) {
  game::Germon& alive = Record(0);
  game::Germon& fallen = Record(1);
  Obtain(alive, true);
  Obtain(fallen, true);
  Step(2);
  game::Unit* doomed = Live(fallen);
  ASSERT_NE(doomed, nullptr);
  ASSERT_NE(Live(alive), nullptr);
  const ecs::Entity gone = doomed->entity;
  gone.Get<game::DestroyRequest>();
  Step();
  ASSERT_FALSE(gone.IsAlive());
  Step(360);  // six of its ten seconds

  EXPECT_NEAR(fallen.reviveTimer, 4, 0.02f);
  const game::GermonItemUI& first = *strip->slots.at(0);
  EXPECT_EQ(first.icon->sprite, alive.so->icon);
  EXPECT_FLOAT_EQ(first.hpBar->_slider->value(), 1);
  EXPECT_FLOAT_EQ(first.slider->value(), 0);
  const game::GermonItemUI& second = *strip->slots.at(1);
  EXPECT_EQ(second.icon->sprite, fallen.so->icon);
  EXPECT_FLOAT_EQ(second.hpBar->_slider->value(), 0);
  EXPECT_NEAR(second.slider->value(), 0.4f, 0.002f);
  const game::GermonItemUI& third = *strip->slots.at(2);
  EXPECT_EQ(third.icon->sprite, nullptr);
  EXPECT_FLOAT_EQ(third.hpBar->_slider->value(), 0);
  EXPECT_FLOAT_EQ(third.slider->value(), 0);

  Step(240);  // and back after the rest
  EXPECT_NE(Live(fallen), nullptr);
  EXPECT_FLOAT_EQ(second.slider->value(), 0);
}

}  // namespace
}  // namespace live
