/*
 * Lays out the hero window once, as a fixed frame: a stats label and two typed equipment slots
 * above a scroll list, plus one item row built apart from the window as a template. No item or
 * price is known here, so most labels start empty and no button has a listener.
 * PlayerWindowSubSystem later copies the row per inventory item and fills everything through the
 * references stored in the window, slot and row widgets, so a part left unset there stays blank.
 */
#include "game/hud/player_window_builder.h"

#include "engine/ui/builder.h"
#include "game/interface/window_frame.h"
#include "game/units/ids.h"

namespace game {
namespace {

using engine::Vec2;
using engine::ui::TextAnchor;

// Sized to its contents, measured from the bottom: the icon box takes 12 + 96 + 12 = 120, and the
// two 50-high buttons at 8 and 64 end at 58 and 114.
constexpr float kRowHeight = 120;

// A button with a currency icon at its left and a label beside it.
engine::ui::Button& AddPriceButton(engine::GameObject& row, const char* name, Vec2 at,
                                   const engine::SpriteLibrary& sprites, int fontSize,
                                   engine::ui::Image*& icon, engine::ui::Text*& label) {
  engine::ui::Button& button =
      engine::ui::AddTextButton(row, name, "", at, {164, 50}, sprites.Find("ui_button"), fontSize);
  engine::GameObject& go = button.gameObject();
  // Starts without a sprite, because the currency depends on the item; the refresh sets it on each
  // copied row.
  icon = &AddPicture(go, "Icon", {12, 11}, {28, 28}, nullptr);
  label = go.GetBehaviourInChildren<engine::ui::Text>();
  // The icon ends at 12 + 28 = 40, so the label starts at 44 and ends at 158 of the button's 164.
  engine::ui::PlaceAt(label->gameObject(), {44, 2}, {114, 46});
  return button;
}

std::unique_ptr<engine::GameObject> MakeRowTemplate(const engine::SpriteLibrary& sprites) {
  auto row = std::make_unique<engine::GameObject>("ItemRow");
  // Zero width is a difference from the parent's width once the right anchor moves to 1 below.
  engine::ui::PlaceAt(*row, {0, 0}, {0, kRowHeight});
  auto& rect = *row->GetBehaviour<engine::ui::RectTransform>();
  rect.anchorMax.x = 1;  // as wide as the list
  engine::ui::AddSliced(*row, sprites.Find("ui_panel"), 8, 2, {0.25f, 0.24f, 0.3f, 1})
      .raycastTarget = false;
  auto& widget = row->AddBehaviour<PlayerItemWidget>();

  engine::ui::Image* icon = nullptr;
  widget.iconBack = AddIconBox(*row, "IconBack", {12, 12}, 96, sprites, icon);
  widget.icon = icon;
  widget.name = AddLabel(*row, "Name", {120, 74}, {200, 34}, "", 22, TextAnchor::kMiddleLeft);
  widget.stats = AddLabel(*row, "Stats", {120, 12}, {200, 60}, "", 19, TextAnchor::kUpperLeft);
  widget.stats->color = {0.75f, 0.9f, 0.7f, 1};

  engine::ui::Text* label = nullptr;
  // Each call overwrites `icon` and `label`, so they must be stored in the widget before the next
  // call.
  widget.buy = AddPriceButton(*row, "Buy", {324, 64}, sprites, 24, icon, label);
  widget.buyIcon = icon;
  // Shares Buy's place, as the refresh shows one or the other by ownership. The smaller font
  // leaves room for two lines, level and price.
  widget.upgrade = AddPriceButton(*row, "Upgrade", {324, 64}, sprites, 17, icon, label);
  widget.upgradeIcon = icon;
  widget.upgradeText = label;
  widget.upgrade->gameObject().SetActive(false);
  widget.equip = engine::ui::AddTextButton(*row, "Equip", "Equip", {324, 8}, {164, 50},
                                           sprites.Find("ui_button"), 22);
  return row;
}

EquipSlot& AddSlot(engine::GameObject& parent, const char* name, const char* caption,
                   std::string_view itemType, Vec2 at, const engine::SpriteLibrary& sprites) {
  engine::GameObject& go = parent.AddChild(name);
  engine::ui::PlaceAt(go, at, {100, 128});
  auto& slot = go.AddBehaviour<EquipSlot>();
  // Matched against the worn item's type at each refresh; a slot with an empty type would take
  // whatever is left over.
  slot.itemType = itemType;
  engine::ui::Image* icon = nullptr;
  engine::ui::Image& back = AddIconBox(go, "Back", {0, 28}, 100, sprites, icon);
  back.raycastTarget = true;  // the box takes the tap
  slot.back = back;
  slot.icon = icon;
  // The whole box takes the tap that takes the item off.
  auto& button = back.gameObject().AddBehaviour<engine::ui::Button>();
  button.image = back;
  slot.btn = button;
  engine::ui::Image& mark =
      AddPicture(back.gameObject(), "Remove", {70, 70}, {26, 26}, sprites.Find("ui_remove"));
  if (!mark.sprite) mark.color = {0.85f, 0.2f, 0.2f, 1};
  slot.remove = mark;
  mark.gameObject().SetActive(false);
  AddLabel(go, "Caption", {0, 0}, {100, 26}, caption, 18, TextAnchor::kMiddleCenter);
  return slot;
}

}  // namespace

PlayerWindow& MakePlayerWindow(engine::Scene& scene, const engine::SpriteLibrary& sprites) {
  engine::GameObject& root = scene.CreateObject("playerWindow");
  root.SetActive(false);
  auto& window = root.AddBehaviour<PlayerWindow>();
  const WindowFrame frame = DressWindow(window, "Hero", sprites);
  engine::GameObject& body = *frame.body;

  window.stats = AddLabel(body, "Stats", {12, 660}, {240, 120}, "", 26, TextAnchor::kMiddleLeft);
  engine::GameObject& equipment = body.AddChild("Equipment");
  engine::ui::PlaceAt(equipment, {270, 652}, {230, 128});
  window.equipment = equipment;
  AddSlot(equipment, "WeaponSlot", "Weapon", ItemType::weapon, {0, 0}, sprites);
  AddSlot(equipment, "ArmorSlot", "Armour", ItemType::armor, {118, 0}, sprites);

  // The rows' buttons end at 324 + 164 = 488, which leaves 12 of the list's 500. Its height of 640
  // stops short of the equipment at 652.
  engine::ui::ScrollRect& list = AddScrollList(body, {0, 0}, {500, 640}, 6);
  window.itemList = list.content->gameObject();
  window.itemTemplate =
      scene.KeepTemplate(MakeRowTemplate(sprites)).GetBehaviour<PlayerItemWidget>();
  return window;
}

}  // namespace game
