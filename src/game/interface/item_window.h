/*
 * Holds the references to the parts that present one item, and shows or hides the window through
 * its object's active flag.
 */
#pragma once
// The item details window. Unlike the other windows it leaves game time alone and logs nothing.

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/interface/item_ui.h"
#include "game/interface/window.h"

namespace game {

class ItemWindow : public engine::BehaviourOf<ItemWindow, Window> {
 public:
  engine::Ref<engine::ui::Text> statusText, itemNameLabel, equipButtonLabel;
  engine::Ref<engine::GameObject> upgradePanel;
  engine::Ref<engine::ui::RectTransform> upgradeContent;
  engine::Ref<ItemUI> itemUI;
  engine::Ref<engine::ui::Button> equipBtn;

  // Replaces the inherited behaviour without calling the base, so nothing but the active flag
  // changes.
  void Show() override { gameObject().SetActive(true); }
  void Hide() override { gameObject().SetActive(false); }

 protected:
  // The nested slot is remapped like the rest, so a copied window addresses its own parts.
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(statusText);
    map.Remap(itemNameLabel);
    map.Remap(equipButtonLabel);
    map.Remap(upgradePanel);
    map.Remap(upgradeContent);
    map.Remap(itemUI);
    map.Remap(equipBtn);
  }
};

}  // namespace game
