#include "game/interface/ui_templates.h"

#include "engine/ui/canvas.h"
#include "engine/ui/floating_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/interface/hp_bar.h"
#include "game/interface/popup.h"
#include "game/interface/unit_ui.h"

namespace game {
namespace {

using engine::Vec2;
using engine::ui::RectTransform;

// Canvas units per world unit: four per art pixel, so the bar's sprites draw pixel for pixel.
constexpr float kUnitsPerWorldUnit = 64;

engine::GameObject& WorldCanvas(engine::GameObject& root, Vec2 size, Vec2 pivot, int order) {
  auto& canvas = root.AddBehaviour<engine::ui::Canvas>();
  canvas.renderMode = engine::ui::RenderMode::kWorldSpace;
  canvas.sortingOrder = order;
  // Only shows things: a finger on a unit or a popup still steers the hero.
  canvas.receivesPointers = false;
  root.AddBehaviour<RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, pivot, {0, 0}, size);
  root.transform.localScale = {1 / kUnitsPerWorldUnit, 1 / kUnitsPerWorldUnit, 1};
  return root;
}

engine::GameObject& Child(engine::GameObject& parent, const char* name, Vec2 anchorMin,
                          Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 sizeDelta) {
  engine::GameObject& go = parent.AddChild(name);
  go.AddBehaviour<RectTransform>().Set(anchorMin, anchorMax, pivot, position, sizeDelta);
  return go;
}

engine::ui::Text& Label(engine::GameObject& go, int fontSize) {
  auto& text = go.AddBehaviour<engine::ui::Text>();
  text.fontSize = fontSize;
  text.alignment = engine::ui::TextAnchor::kMiddleCenter;
  text.raycastTarget = false;
  return text;
}

}  // namespace

std::unique_ptr<engine::GameObject> MakePopupTemplate() {
  auto root = std::make_unique<engine::GameObject>("Popup");
  WorldCanvas(*root, {240, 48}, {0.5f, 0.5f}, 10);
  auto& popup = root->AddBehaviour<Popup>();

  engine::GameObject& text = Child(*root, "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  popup.text = Label(text, 20);

  // Half the art's size: a popup's icon is a hint, not a pickup.
  engine::GameObject& icon =
      Child(*root, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-40, 0}, {32, 32});
  auto& image = icon.AddBehaviour<engine::ui::Image>();
  image.raycastTarget = false;
  popup.icon = image;
  icon.SetActive(false);
  return root;
}

std::unique_ptr<engine::GameObject> MakeUnitUiTemplate(const engine::SpriteLibrary& sprites,
                                                       bool hero) {
  auto root = std::make_unique<engine::GameObject>(hero ? "HeroUI" : "UnitUI");
  WorldCanvas(*root, {80, 44}, {0.5f, 0}, hero ? HeroDrawOrder : 0);
  root->transform.localPosition = {0, 1, 0};  // just above a figure one tile high
  auto& unitUi = root->AddBehaviour<UnitUI>();
  if (hero) {
    // The buttons over the world leave the hero in sight: his bar and the figure below it.
    auto& clear = root->AddBehaviour<engine::ui::ClearArea>();
    clear.bottom = kUnitsPerWorldUnit;
  }

  // The hero's bar is 20 x 6 art pixels, a one-pixel frame round an 18 x 4 fill; a monster's is
  // one tile wide and a pixel lower, so a pack's bars overlap less.
  const Vec2 size = hero ? Vec2{0, 24} : Vec2{-16, 20};
  engine::GameObject& bar = Child(*root, "HpBar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, size);
  auto& hpBar = bar.AddBehaviour<HpBar>();
  unitUi.HpBar = hpBar;

  engine::GameObject& back = Child(bar, "Back", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto& frame = back.AddBehaviour<engine::ui::Image>();
  frame.raycastTarget = false;
  if ((frame.sprite = sprites.Find(hero ? "ui_hpbar_frame_hero" : "ui_hpbar_frame"))) {
    frame.type = engine::ui::Image::Type::kSliced;
    frame.border = {1, 1, 1, 1};
    frame.borderScale = 4;
  } else {
    frame.color =
        hero ? engine::Color{0.96f, 0.8f, 0.27f, 1} : engine::Color{0.08f, 0.08f, 0.1f, 1};
  }

  // Pivot at the left edge, so the bar empties towards the left as the fill is scaled.
  engine::GameObject& fill = Child(bar, "Fill", {0, 0}, {1, 1}, {0, 0.5f}, {4, 0}, {-8, -8});
  auto& fillImage = fill.AddBehaviour<engine::ui::Image>();
  fillImage.raycastTarget = false;
  fillImage.sprite = sprites.Find(hero ? "ui_hpbar_fill_green" : "ui_hpbar_fill");
  if (!fillImage.sprite)
    fillImage.color =
        hero ? engine::Color{0.3f, 0.6f, 0.27f, 1} : engine::Color{0.85f, 0.15f, 0.15f, 1};
  hpBar.value = fill;
  // Shown by the first hit, not full for the frame before the unit's first update.
  bar.SetActive(false);

  engine::GameObject& label = Child(*root, "Label", {0, 0}, {1, 0}, {0.5f, 0}, {0, 24}, {0, 20});
  unitUi.label = Label(label, 16);
  return root;
}

}  // namespace game
