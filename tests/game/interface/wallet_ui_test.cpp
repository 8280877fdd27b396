/*
 * Exercises the HUD bar that maps counter names to their widgets. The fixture builds the bar with
 * four counters, one of them hidden, and the bar collects the active ones when it is switched on.
 * The tests then set texts, show and hide counters and fire an animation trigger by name, and look
 * at the widgets directly for the result. Names the bar did not collect must have no effect.
 */
#include "game/interface/wallet_ui.h"

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/hash.h"
#include "engine/core/log.h"
#include "interface_fixture.h"

namespace game {
namespace {

// A counter's attention animation: a "red" trigger and nothing that consumes it.
std::shared_ptr<const engine::AnimatorController> CounterController() {
  // Static, so the text is parsed once and all the counters share the controller. No transition
  // uses the trigger, so once set it stays set for Red to see. The sprite lookup returns an empty
  // sprite, which spares the test any picture file.
  static const auto controller =
      std::make_shared<engine::AnimatorController>(engine::ParseAnimatorController(
          R"({"parameters": [{"name": "red", "type": "trigger"}],
              "clips": [{"name": "idle", "frames": ["counter"], "fps": 1, "loop": true}],
              "layers": [{"name": "Base", "default": "Idle",
                          "states": [{"name": "Idle", "clip": "idle"}]}]})",
          "counter.json",
          [](std::string_view) { return std::make_shared<const engine::Sprite>(); }));
  return controller;
}

// The HUD's bar with the counters "gold", "pet" and "enemy", and a "gem" counter that is hidden
// when the bar is created.
class WalletUITest : public testing::SceneFixture {
 protected:
  WalletUITest() {
    engine::GameObject& bar = scene.CreateObject("WalletUi");
    // The bar is kept inactive until its counters, their texts and the hidden state of "gem" are
    // in place. Activating it earlier would let it collect an unfinished set.
    bar.SetActive(false);
    for (const char* key : {"gold", "pet", "enemy", "gem"}) {
      engine::GameObject& go = scene.CreateObject(key, &bar);
      auto& item = go.AddBehaviour<WalletItemUI>();
      item.text = scene.CreateObject("count", &go).AddBehaviour<engine::ui::Text>();
      go.AddBehaviour<engine::Animator>(CounterController());
      items[key] = &item;
    }
    items["gem"]->gameObject().SetActive(false);
    wallet = &bar.AddBehaviour<WalletUI>();
    bar.SetActive(true);
  }
  // The key must be one of the four made above: indexing the map with another name would insert a
  // null pointer and then follow it.
  [[nodiscard]] const std::string& Shown(const char* key) { return items[key]->text->text; }
  [[nodiscard]] bool Red(const char* key) {
    return items[key]->gameObject().GetBehaviour<engine::Animator>()->IsTriggerSet(
        engine::StringToHash("red"));
  }

  std::map<std::string, WalletItemUI*> items;
  WalletUI* wallet = nullptr;
};

TEST_F(WalletUITest, CollectsTheActiveCountersByName) {
  std::vector<std::string> keys;
  for (const auto& [key, item] : wallet->slotMap)
    keys.push_back(key);
  // The map is walked in key order, hence alphabetical and not the order of creation.
  EXPECT_EQ(keys, (std::vector<std::string>{"enemy", "gold", "pet"}));
  EXPECT_EQ(wallet->slotMap["gold"].Get(), items["gold"]);
}

TEST_F(WalletUITest, SetShowsTheTextFormOfAnyValue) {
  wallet->Set("gold", 1250);
  wallet->Set("pet", "3/10");
  wallet->Set("enemy", std::string("7"));
  EXPECT_EQ(Shown("gold"), "1250");
  EXPECT_EQ(Shown("pet"), "3/10");
  EXPECT_EQ(Shown("enemy"), "7");
}

TEST_F(WalletUITest, EnableShowsAndHidesTheCounter) {
  wallet->Enable("enemy", false);
  EXPECT_FALSE(items["enemy"]->gameObject().activeSelf());
  // A hidden counter keeps its slot, otherwise it could not be shown again by name.
  wallet->Enable("enemy", true);
  EXPECT_TRUE(items["enemy"]->gameObject().activeSelf());
}

TEST_F(WalletUITest, PlayAnimationFiresTheRedTriggerAndSaysSo) {
  engine::log::Capture log;
  wallet->PlayAnimation("enemy");
  EXPECT_TRUE(Red("enemy"));
  EXPECT_FALSE(Red("pet"));
  EXPECT_EQ(log.Texts(engine::log::Level::kDebug), (std::vector<std::string>{"play"}));
}

TEST_F(WalletUITest, AKeyWithoutACounterIsIgnoredByAllThreeAndLogsNothing) {
  // "gem" has a counter, but it was hidden when the bar was made, so the bar never saw it.
  engine::log::Capture log;
  // One key has a widget that the bar did not collect, the other has none at all.
  for (const char* key : {"gem", "diamonds"}) {
    wallet->Set(key, 5);
    wallet->Enable(key, true);
    wallet->PlayAnimation(key);
  }
  EXPECT_EQ(Shown("gem"), "");
  EXPECT_FALSE(items["gem"]->gameObject().activeSelf());
  EXPECT_FALSE(Red("gem"));
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace game
