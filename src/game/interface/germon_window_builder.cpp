/*
 * Builds object trees out of placed boxes, images and buttons, and stores references to their
 * parts in the behaviours that use them later: EquipSlot, GermonItemWidget and GermonItemUI. Both
 * entry points switch their root off before adding children, because behaviours look for their
 * parts on waking. The window is returned still hidden and its Init is left to the caller, while
 * the HUD strip is woken here once its slots exist. The revive veil and the hit-point bar share
 * AddFill and differ in area, sprite and colour.
 */
#include "game/interface/germon_window_builder.h"

#include <memory>

#include "engine/ui/builder.h"
#include "engine/ui/slider.h"
#include "game/interface/ui_hp_bar.h"
#include "game/interface/window_frame.h"

namespace game {
namespace {

using engine::Vec2;
using engine::ui::TextAnchor;

constexpr float kRowHeight = 120;
constexpr int kWindowSlots = 3;
constexpr int kHudSlots = 3;
constexpr float kHudSlotWidth = 72;
// The gold of the window's title: the frame of a filled slot.
constexpr engine::Color kGold{0.98f, 0.85f, 0.4f, 1};

// The caller owns the row until it hands it to the scene as a template; the row has no parent
// here, so its width is settled only once it is put in a list.
std::unique_ptr<engine::GameObject> MakeRowTemplate(const engine::SpriteLibrary& sprites) {
  auto row = std::make_unique<engine::GameObject>("GermonRow");
  engine::ui::PlaceAt(*row, {0, 0}, {0, kRowHeight});
  row->GetBehaviour<engine::ui::RectTransform>()->anchorMax.x = 1;  // as wide as the list
  engine::ui::AddSliced(*row, sprites.Find("ui_panel"), 8, 2, {0.25f, 0.24f, 0.3f, 1})
      .raycastTarget = false;
  auto& widget = row->AddBehaviour<GermonItemWidget>();

  // AddIconBox returns the back and hands the picture out through this pointer, so it must run
  // before `widget.icon` is set.
  engine::ui::Image* icon = nullptr;
  widget.iconBack = AddIconBox(*row, "IconBack", {12, 12}, 96, sprites, icon);
  widget.icon = icon;
  // "Lv.10 hedgehog_dark" is the longest name; it fits the column at this size.
  widget.name = AddLabel(*row, "Name", {118, 80}, {216, 30}, "", 19, TextAnchor::kMiddleLeft);
  // Both text columns run from x 118 to 334, between the icon box, which ends at 108, and the
  // buttons, which start at 340.
  widget.kills = AddLabel(*row, "Kills", {118, 8}, {216, 70}, "", 18, TextAnchor::kUpperLeft);
  widget.kills->color = {0.75f, 0.9f, 0.7f, 1};

  const auto button = sprites.Find("ui_button");
  widget.lvlUp = engine::ui::AddTextButton(*row, "LvlUp", "get", {340, 64}, {148, 48}, button, 22);
  // The caption is a text below the button, so it is looked up there; the reference lets it be
  // changed without searching each row again.
  widget.lvlUpLabel = widget.lvlUp->gameObject().GetBehaviourInChildren<engine::ui::Text>();
  widget.equip =
      engine::ui::AddTextButton(*row, "Equip", "Equip", {340, 10}, {148, 48}, button, 22);
  return row;
}

// A window slot: child 0 is the gold frame a filled slot shows, then the box whose tap takes the
// companion off, with the mark that says so.
EquipSlot& AddSlot(engine::GameObject& parent, const char* name, Vec2 at,
                   const engine::SpriteLibrary& sprites) {
  engine::GameObject& go = parent.AddChild(name);
  engine::ui::PlaceAt(go, at, {108, 108});
  auto& slot = go.AddBehaviour<EquipSlot>();
  // Must be added before the box to stay child 0. The slot is 108 wide and the box 96 at offset 6,
  // so 6 units of the frame show on each side.
  engine::GameObject& filled = go.AddChild("Filled");
  engine::ui::Fill(filled);
  engine::ui::Image& frame = engine::ui::AddSliced(filled, sprites.Find("ui_slot"), 4, 3, kGold);
  frame.color = kGold;
  frame.raycastTarget = false;
  filled.SetActive(false);

  engine::ui::Image* icon = nullptr;
  engine::ui::Image& back = AddIconBox(go, "Back", {6, 6}, 96, sprites, icon);
  slot.back = back;
  slot.icon = icon;
  back.raycastTarget = true;  // the whole box takes the tap
  auto& button = back.gameObject().AddBehaviour<engine::ui::Button>();
  button.image = back;
  slot.btn = button;
  engine::ui::Image& mark =
      AddPicture(back.gameObject(), "Remove", {66, 66}, {26, 26}, sprites.Find("ui_remove"));
  // The red tint is a fallback for a missing sprite; a found one keeps the colour AddPicture gave
  // it.
  if (!mark.sprite) mark.color = {0.85f, 0.2f, 0.2f, 1};
  mark.gameObject().SetActive(false);
  slot.remove = mark;
  return slot;
}

// A bar that fills from the left over `area` of `go`, driven by a slider on `go` that a finger
// cannot move.
engine::ui::Slider& AddFill(engine::GameObject& go, Vec2 at, Vec2 size,
                            std::shared_ptr<const engine::Sprite> sprite, engine::Color color) {
  engine::GameObject& area = go.AddChild("FillArea");
  engine::ui::PlaceAt(area, at, size);
  engine::GameObject& fill = area.AddChild("Fill");
  auto& fillRect = fill.AddBehaviour<engine::ui::RectTransform>();
  // The fill starts at the area's left edge with no width and the full height; the slider widens
  // it from there.
  fillRect.Set({0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
  auto& image = fill.AddBehaviour<engine::ui::Image>();
  image.sprite = std::move(sprite);
  image.color = color;
  image.raycastTarget = false;
  auto& slider = go.AddBehaviour<engine::ui::Slider>();
  slider.fillRect = fillRect;
  slider.interactable = false;
  return slider;
}

void AddHudSlot(engine::GameObject& strip, int index, const engine::SpriteLibrary& sprites) {
  engine::GameObject& go = strip.AddChild("Germon" + std::to_string(index));
  // Slots step by 72 + 8 = 80, so they start at 0, 80 and 160, and the last ends at 232, the width
  // of the strip.
  engine::ui::PlaceAt(go, {static_cast<float>(index) * (kHudSlotWidth + 8), 0},
                      {kHudSlotWidth, 88});
  auto& slot = go.AddBehaviour<GermonItemUI>();
  engine::ui::Image* icon = nullptr;
  // The box covers heights 16 to 88 and the bar below it 0 to 14, which leaves a gap of 2.
  engine::ui::Image& back = AddIconBox(go, "IconBack", {0, 16}, kHudSlotWidth, sprites, icon);
  back.color = {1, 1, 1, 0.85f};
  slot.iconBack = back;
  slot.icon = icon;
  // The time a fallen companion still needs, as a veil over its icon that shrinks to the left.
  engine::GameObject& revive = back.gameObject().AddChild("Revive");
  engine::ui::PlaceAt(revive, {0, 0}, {kHudSlotWidth, kHudSlotWidth});
  // The veil is inset by 6 on each side, 72 - 12 = 60 units square when full. It gets no sprite,
  // just a dark, partly transparent colour.
  slot.slider = AddFill(revive, {6, 6}, {kHudSlotWidth - 12, kHudSlotWidth - 12}, nullptr,
                        {0.04f, 0.03f, 0.08f, 0.72f});

  engine::GameObject& bar = go.AddChild("HpBar");
  engine::ui::PlaceAt(bar, {0, 0}, {kHudSlotWidth, 14});
  engine::ui::AddSliced(bar, sprites.Find("ui_hpbar_frame"), 1, 2, {0.08f, 0.08f, 0.1f, 1})
      .raycastTarget = false;
  const auto fill = sprites.Find("ui_hpbar_fill_green");
  // White leaves a found sprite's own colours unchanged; without one the fill is plain green. The
  // inset of 2 keeps the frame visible around it.
  AddFill(bar, {2, 2}, {kHudSlotWidth - 4, 10}, fill,
          fill ? engine::Color{1, 1, 1, 1} : engine::Color{0.3f, 0.6f, 0.27f, 1});
  // The bar finds its slider on waking, so AddFill has to have put one on this object by then.
  slot.hpBar = bar.AddBehaviour<UIHpBar>();
}

}  // namespace

GermonWindow& MakeGermonWindow(engine::Scene& scene, const engine::SpriteLibrary& sprites) {
  engine::GameObject& root = scene.CreateObject("germonWindow");
  // Comes before any behaviour is added, so that nothing in the window wakes half built.
  root.SetActive(false);
  auto& window = root.AddBehaviour<GermonWindow>();
  const WindowFrame frame = DressWindow(window, "Companions", sprites);
  engine::GameObject& body = *frame.body;

  engine::GameObject& equipment = body.AddChild("Equipment");
  // The body is stacked from the top: slots from 672 to 788, the hint from 644 to 670, the list
  // from 0 to 640.
  engine::ui::PlaceAt(equipment, {0, 672}, {500, 116});
  window.equipment = equipment;
  // Slots start at 46, 196 and 346; the last ends at 454, which leaves 46 free on both sides of
  // the 500 wide row.
  for (int k = 0; k < kWindowSlots; ++k)
    AddSlot(equipment, ("Slot" + std::to_string(k)).c_str(), {46 + static_cast<float>(k) * 150, 4},
            sprites);
  window.stats = AddLabel(body, "Stats", {0, 644}, {500, 26},
                          "Tap a slot to leave a companion home", 18, TextAnchor::kMiddleCenter);
  window.stats->color = {0.75f, 0.72f, 0.82f, 1};

  engine::ui::ScrollRect& list = AddScrollList(body, {0, 0}, {500, 640}, 6);
  // Rows belong under the scrolled content, not under the list object itself, or they would not
  // move with it.
  window.itemList = list.content->gameObject();
  // The scene takes over the row; the window holds just a reference to its widget, to copy rows
  // from.
  window.itemTemplate =
      scene.KeepTemplate(MakeRowTemplate(sprites)).GetBehaviour<GermonItemWidget>();
  return window;
}

GermonsUI& MakeGermonsUi(engine::GameObject& hud, const engine::SpriteLibrary& sprites) {
  engine::GameObject& strip = hud.AddChild("GermonsUi");
  strip.SetActive(false);  // the strip collects its slots, and each bar its slider, on waking
  engine::ui::PlaceAt(strip, {16, 740}, {232, 88});
  for (int k = 0; k < kHudSlots; ++k)
    AddHudSlot(strip, k, sprites);
  auto& ui = strip.AddBehaviour<GermonsUI>();
  // Every slot and bar is in place by now, so GermonsUI::Awake can collect all three in order.
  strip.SetActive(true);
  return ui;
}

}  // namespace game
