#include "game/corpses/corpse_template.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/ui/builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/floating_layout.h"
#include "engine/ui/rect_transform.h"
#include "game/corpses/corpse.h"

namespace game {
namespace {

using engine::Vec2;
namespace ui = engine::ui;

// Canvas units per world unit, as on the units' displays.
constexpr float kUnitsPerWorldUnit = 64;
// Canvas units per art pixel of the button and its picture: three screen pixels on the 540 x 960
// canvas, so the pixel art stays even.
constexpr float kArtScale = 2.4f;
constexpr Vec2 kButtonSize{106, 48};
constexpr float kGap = 6;
constexpr float kIconSize = 16 * kArtScale;
// Just above the remains: a dead figure lies low, a few art pixels over its origin.
constexpr float kButtonsHeight = 0.45f;

struct IconButtonParts {
  ui::Button& button;
  ui::Image& icon;
};

IconButtonParts IconButton(engine::GameObject& canvas, std::string name, std::string caption,
                           float left, const engine::SpriteLibrary& sprites,
                           std::shared_ptr<const engine::Sprite> icon) {
  engine::GameObject& go = canvas.AddChild(std::move(name));
  ui::PlaceAt(go, {left, 0}, kButtonSize);
  auto& image = go.AddBehaviour<ui::Image>();
  if ((image.sprite = sprites.Find("ui_button"))) {
    image.type = ui::Image::Type::kSliced;
    image.border = {2, 4, 2, 3};
    image.borderScale = kArtScale;
  } else {
    image.color = {0.2f, 0.4f, 0.75f, 1};
  }
  auto& button = go.AddBehaviour<ui::Button>();
  button.image = image;

  engine::GameObject& picture = go.AddChild("Icon");
  ui::PlaceAt(picture, {6, (kButtonSize.y - kIconSize) / 2 + 1}, {kIconSize, kIconSize});
  auto& iconImage = picture.AddBehaviour<ui::Image>();
  iconImage.sprite = std::move(icon);
  iconImage.raycastTarget = false;

  engine::GameObject& label = go.AddChild("Label");
  ui::PlaceAt(label, {kIconSize + 8, 2}, {kButtonSize.x - kIconSize - 12, kButtonSize.y - 2});
  ui::AddText(label, std::move(caption), 18, ui::TextAnchor::kMiddleCenter);
  return {button, iconImage};
}

}  // namespace

std::unique_ptr<engine::GameObject> MakeCorpseTemplate(const engine::SpriteLibrary& sprites) {
  auto root = std::make_unique<engine::GameObject>("Corpse");
  auto& corpse = root->AddBehaviour<Corpse>();
  auto& body = root->AddBehaviour<engine::SpriteRenderer>();
  body.sprite = sprites.Find("corpse");
  body.sortingOrder = -1;  // the living walk over it
  corpse.body = body;

  engine::GameObject& buttons = root->AddChild("Buttons");
  // Over the units' bars, under the popups.
  ui::MakeWorldCanvas(buttons, {2 * kButtonSize.x + kGap, kButtonSize.y}, {0.5f, 0}, 5,
                      kUnitsPerWorldUnit, true);
  buttons.transform.localPosition = {0, kButtonsHeight, 0};
  // Steps aside for the HUD, the map objects' buttons and the other corpses' (priority 0).
  buttons.AddBehaviour<ui::FloatingCanvas>();

  // The tame button's picture is the dead kind's figure, set as the corpse is made.
  const IconButtonParts tame = IconButton(buttons, "TameButton", "Tame", 0, sprites, nullptr);
  corpse.tameBtn = tame.button;
  corpse.tameIcon = tame.icon;
  corpse.gemBtn = IconButton(buttons, "CollectButton", "Loot", kButtonSize.x + kGap, sprites,
                             sprites.Find("icon_gem"))
                      .button;
  return root;
}

}  // namespace game
