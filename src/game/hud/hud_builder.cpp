#include "game/hud/hud_builder.h"

#include "engine/scene/scene.h"
#include "engine/ui/builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/floating_layout.h"
#include "engine/ui/slider.h"
#include "game/hud/ui_system.h"
#include "game/interface/donate_shop_ui.h"
#include "game/interface/first_game_hints.h"
#include "game/interface/hud_moments.h"
#include "game/interface/scene_refs.h"
#include "game/interface/shop_dots.h"
#include "game/interface/text_button_with_icon.h"
#include "game/interface/ui_hp_bar.h"
#include "game/interface/ui_templates.h"
#include "game/interface/wallet_ui.h"
#include "game/interface/window_frame.h"
#include "game/units/wallet.h"

namespace game {
namespace {

using engine::Vec2;
using engine::ui::TextAnchor;

// A counter: a dark pill with an icon at its left and the value beside it.
void AddCounter(engine::GameObject& bar, const char* name, Vec2 at, Vec2 size,
                std::shared_ptr<const engine::Sprite> iconSprite,
                const engine::SpriteLibrary& sprites) {
  engine::GameObject& go = bar.AddChild(name);
  engine::ui::PlaceAt(go, at, size);
  KeepClearOfWorldButtons(go);
  auto& item = go.AddBehaviour<WalletItemUI>();
  engine::ui::Image& back =
      engine::ui::AddSliced(go, sprites.Find("ui_slot"), 4, 3, {0.1f, 0.1f, 0.14f, 0.8f});
  back.raycastTarget = false;
  item.backIcon = back;
  const float iconSize = size.y - 12;
  item.icon = AddPicture(go, "Icon", {8, 6}, {iconSize, iconSize}, std::move(iconSprite));
  item.text = AddLabel(go, "Text", {iconSize + 12, 0}, {size.x - iconSize - 18, size.y}, "0", 26,
                       TextAnchor::kMiddleLeft);
}

void AddHeroBar(engine::GameObject& hud, SceneRefs& refs, const engine::SpriteLibrary& sprites) {
  engine::GameObject& go = hud.AddChild("hudPlayerHpBar");
  go.SetActive(false);  // the bar finds its slider and label when it wakes
  engine::ui::PlaceAt(go, {16, 836}, {508, 34});
  KeepClearOfWorldButtons(go);
  engine::ui::AddSliced(go, sprites.Find("ui_hpbar_frame_hero"), 1, 4, {0.96f, 0.8f, 0.27f, 1})
      .raycastTarget = false;
  engine::GameObject& area = go.AddChild("FillArea");
  engine::ui::PlaceAt(area, {4, 4}, {500, 26});
  engine::GameObject& fill = area.AddChild("Fill");
  auto& fillRect = fill.AddBehaviour<engine::ui::RectTransform>();
  fillRect.Set({0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
  auto& fillImage = fill.AddBehaviour<engine::ui::Image>();
  fillImage.sprite = sprites.Find("ui_hpbar_fill_green");
  if (!fillImage.sprite) fillImage.color = {0.3f, 0.6f, 0.27f, 1};
  fillImage.raycastTarget = false;
  auto& slider = go.AddBehaviour<engine::ui::Slider>();
  slider.fillRect = fillRect;
  slider.interactable = false;  // shows the hit points; a finger does not set them
  engine::GameObject& label = go.AddChild("Count");
  engine::ui::Fill(label);
  // Light on the mid-green fill and on the dark empty bar alike.
  engine::ui::AddText(label, "", 22, TextAnchor::kMiddleCenter, {1, 0.98f, 0.92f, 1});
  refs.hudPlayerHpBar = go.AddBehaviour<UIHpBar>();
  go.SetActive(true);
}

engine::ui::Button& AddSideButton(engine::GameObject& parent, const char* name, const char* caption,
                                  Vec2 at, const engine::SpriteLibrary& sprites) {
  engine::ui::Button& button = engine::ui::AddTextButton(parent, name, caption, at, {108, 60},
                                                         sprites.Find("ui_button"), 22);
  KeepClearOfWorldButtons(button.gameObject());
  return button;
}

// The dot in the button's top right corner, reaching a little past it; hidden until there is
// something to take.
engine::GameObject& AddDot(engine::ui::Button& button, const engine::SpriteLibrary& sprites) {
  constexpr float kSize = 24;  // 8 art pixels
  const engine::Vec2 size =
      button.gameObject().GetBehaviour<engine::ui::RectTransform>()->sizeDelta;
  engine::ui::Image& dot =
      AddPicture(button.gameObject(), "Dot", {size.x - kSize + 6, size.y - kSize + 6},
                 {kSize, kSize}, sprites.Find("ui_dot"));
  if (!dot.sprite) dot.color = {0.81f, 0.24f, 0.26f, 1};
  dot.gameObject().SetActive(false);
  return dot.gameObject();
}

// Opens a window as the home's action objects do, through the interface system.
void OpensWindow(engine::ui::Button& button, EcsStartup& startup, const char* event) {
  button.AddPersistentListener([self = engine::Ref<EcsStartup>(startup), event] {
    if (self && self->_uiSystem != nullptr) self->_uiSystem->OpenWindow(event);
  });
}

void AddDebugPanel(engine::GameObject& hud, SceneRefs& refs, const engine::SpriteLibrary& sprites) {
  engine::GameObject& panel = hud.AddChild("DonateShop");
  engine::ui::PlaceAt(panel, {16, 200}, {116, 500});
  KeepClearOfWorldButtons(panel);  // while it is shown
  auto& shop = panel.AddBehaviour<DonateShopUI>();
  engine::GameObject& content = panel.AddChild("Content");
  engine::ui::PlaceAt(content, {0, 240}, {116, 260});
  shop.content = content;
  const auto button = sprites.Find("ui_button");
  float y = 260;
  for (const std::string_view id :
       {WalletId::gem, WalletId::gold, WalletId::green, WalletId::grey, WalletId::orange}) {
    y -= 52;
    engine::ui::Button& b =
        engine::ui::AddTextButton(content, std::string(id), "10", {0, y}, {116, 48}, button, 22);
    auto& entry = b.gameObject().AddBehaviour<TextButtonWithIcon>();
    entry.button = b;
    entry.label = b.gameObject().GetBehaviourInChildren<engine::ui::Text>();
    engine::ui::PlaceAt(entry.label->gameObject(), {46, 0}, {64, 48});
    entry.image = AddPicture(b.gameObject(), "Icon", {10, 8}, {32, 32}, nullptr);
  }
  y = 240;
  const auto add = [&](const char* name, const char* caption) -> engine::ui::Button& {
    y -= 56;
    return engine::ui::AddTextButton(panel, name, caption, {0, y}, {116, 52}, button, 19);
  };
  refs.healHero = add("HealHero", "Heal");
  refs.healMons = add("HealMons", "Heal pets");
  refs.die = add("Die", "Dismiss");
  refs.buff = add("Buff", "Free buff");
  refs.DonateShopUi = shop;
}

void AddMoments(engine::GameObject& hud, SceneRefs& refs, const engine::SpriteLibrary& sprites) {
  engine::GameObject& go = hud.AddChild("Moments");
  engine::ui::Fill(go);
  auto& moments = go.AddBehaviour<HudMoments>();
  // Damage numbers in the world, under its buttons and under the whole HUD. A canvas unit is an
  // art pixel's quarter, as on the units' bars.
  for (auto& number : moments.numbers) {
    engine::GameObject& canvas = hud.scene()->CreateObject("DamageNumber");
    engine::ui::MakeWorldCanvas(canvas, {64, 24}, {0.5f, 0.5f}, DamageNumberDrawOrder, 64, false)
        .enabled = false;  // until a hit
    engine::GameObject& n = canvas.AddChild("Text");
    engine::ui::Fill(n);
    number = engine::ui::AddText(n, "", 20, TextAnchor::kMiddleCenter);
  }
  engine::GameObject& level = go.AddChild("DungeonLevel");
  engine::ui::PlaceAt(level, {16, 690}, {232, 40});
  KeepClearOfWorldButtons(level);
  engine::ui::AddSliced(level, nullptr, 0, 1, {0.1f, 0.1f, 0.14f, 0.8f}).raycastTarget = false;
  engine::GameObject& levelText = level.AddChild("Text");
  engine::ui::Fill(levelText);
  moments.levelLabel =
      engine::ui::AddText(levelText, "", 24, TextAnchor::kMiddleCenter, {1, 0.9f, 0.45f, 1});
  level.SetActive(false);
  engine::GameObject& banner = go.AddChild("Banner");
  // Beside the side buttons, which stay in view with their dots.
  engine::ui::PlaceAt(banner, {16, 560}, {392, 170});
  // The portal and the way home appear with "Dungeon cleared!": their buttons step clear of it.
  KeepClearOfWorldButtons(banner);
  engine::ui::AddSliced(banner, sprites.Find("ui_panel"), 8, 3, {0.2f, 0.2f, 0.26f, 1})
      .raycastTarget = false;
  engine::GameObject& bannerText = banner.AddChild("Text");
  engine::ui::Fill(bannerText);
  moments.banner =
      engine::ui::AddText(bannerText, "", 34, TextAnchor::kMiddleCenter, {1, 0.9f, 0.45f, 1}, true);
  banner.SetActive(false);
  refs.hudMoments = moments;
}

// Hints pass every tap through: nothing in them is a target.
void AddHints(engine::GameObject& hud, SceneRefs& refs, const engine::SpriteLibrary& sprites) {
  engine::GameObject& go = hud.AddChild("Hints");
  engine::ui::Fill(go);
  auto& hints = go.AddBehaviour<FirstGameHints>();
  engine::GameObject& box = go.AddChild("HintBox");
  engine::ui::PlaceAt(box, {16, 322}, {392, 60});  // beside the Pause button, over the sheet
  KeepClearOfWorldButtons(box);  // a corpse's buttons stay readable beside the hint
  engine::ui::AddSliced(box, sprites.Find("ui_panel"), 8, 3, {0.2f, 0.2f, 0.26f, 1}).raycastTarget =
      false;
  engine::GameObject& text = box.AddChild("Text");
  engine::ui::Fill(text);
  hints.hint = engine::ui::AddText(text, "", 24, TextAnchor::kMiddleCenter, {1, 0.9f, 0.45f, 1});
  box.SetActive(false);
  engine::GameObject& arrow = go.AddChild("PortalArrow");
  engine::ui::PlaceAt(arrow, {0, 0}, {60, 60});
  hints.arrow = engine::ui::AddText(arrow, "", 60, TextAnchor::kMiddleCenter, {1, 0.9f, 0.45f, 1});
  arrow.SetActive(false);
  refs.hints = hints;
}

}  // namespace

void KeepClearOfWorldButtons(engine::GameObject& panel) {
  // A little room round the panel, for a finger meant for the button beside it.
  auto& area = panel.AddBehaviour<engine::ui::ClearArea>();
  area.left = area.bottom = area.right = area.top = 6;
}

void BuildHud(engine::GameObject& hud, EcsStartup& startup, SceneRefs& refs,
              const engine::SpriteLibrary& sprites) {
  engine::GameObject& bar = hud.AddChild("WalletUi");
  bar.SetActive(false);  // the bar collects its counters when it wakes
  engine::ui::Fill(bar);
  AddCounter(bar, "gold", {182, 884}, {176, 56}, sprites.Find("icon_gold"), sprites);
  AddCounter(bar, "pet", {404, 788}, {120, 42}, sprites.Find("hamster_idle_0"), sprites);
  AddCounter(bar, "enemy", {404, 740}, {120, 42}, sprites.Find("slime_red_idle_0"), sprites);
  refs.WalletUi = bar.AddBehaviour<WalletUI>();
  bar.SetActive(true);

  AddHeroBar(hud, refs, sprites);

  engine::ui::Button& hero = AddSideButton(hud, "HeroButton", "Hero", {416, 660}, sprites);
  OpensWindow(hero, startup, "open_hero_window");
  engine::ui::Button& pets = AddSideButton(hud, "PetsButton", "Pets", {416, 592}, sprites);
  OpensWindow(pets, startup, "open_companion_window");
  auto& dots = hud.AddBehaviour<ShopDots>();
  dots.hero = AddDot(hero, sprites);
  dots.pets = AddDot(pets, sprites);
  refs.shopDots = dots;
  refs.minimapButton = AddSideButton(hud, "MinimapButton", "Map", {416, 524}, sprites);
  refs.pauseButton = AddSideButton(hud, "PauseButton", "Pause", {416, 360}, sprites);

  // A random minion for gold: the caption above, the price with the gold icon below.
  engine::ui::Button& minion = engine::ui::AddTextButton(hud, "MinionButton", "Minion", {416, 428},
                                                         {108, 88}, sprites.Find("ui_button"), 20);
  KeepClearOfWorldButtons(minion.gameObject());
  if (auto* caption = minion.gameObject().GetBehaviourInChildren<engine::ui::Text>())
    engine::ui::PlaceAt(caption->gameObject(), {0, 44}, {108, 40});
  AddPicture(minion.gameObject(), "Icon", {18, 12}, {28, 28}, sprites.Find("icon_gold"));
  refs.buyRandomMobPrice =
      AddLabel(minion.gameObject(), "Price", {50, 6}, {52, 40}, "1", 22, TextAnchor::kMiddleLeft);
  minion.AddPersistentListener([self = engine::Ref<EcsStartup>(startup)] {
    if (self) self->BuyRandomMinion();
  });

  AddDebugPanel(hud, refs, sprites);
  AddMoments(hud, refs, sprites);
  AddHints(hud, refs, sprites);
}

}  // namespace game
