/*
 * Builds the shell that windows share and the small widgets their builders put into it.
 * DressWindow adds the shade, then the panel with its title, close button and body, and returns
 * plain pointers into the window's own object tree. The helpers add a named child to the given
 * parent, place it from its bottom-left corner and return a behaviour on it for further styling.
 */
#include "game/interface/window_frame.h"

#include "engine/ui/builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

using engine::ui::TextAnchor;

WindowFrame DressWindow(Window& window, std::string title, const engine::SpriteLibrary& sprites) {
  engine::GameObject& root = window.gameObject();
  // Show() is the way to open it, since that also takes the pause; activating the object directly
  // would not stop game time.
  root.SetActive(false);
  engine::ui::MakeScreenCanvas(root, 300);  // over the HUD, under the death window

  // The shade takes every touch, so nothing behind the window reacts and the stick stays down.
  engine::GameObject& shade = root.AddChild("Shade");
  engine::ui::Fill(shade);
  shade.AddBehaviour<engine::ui::Image>().color = {0.04f, 0.03f, 0.08f, 0.7f};

  WindowFrame frame;
  engine::GameObject& panel = root.AddChild("Panel");
  // Clear of a notch at the top and the home bar at the bottom of a phone.
  panel.AddBehaviour<engine::ui::RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                      {0, -10}, {524, 880});
  engine::ui::AddSliced(panel, sprites.Find("ui_panel"), 8, 3, {0.2f, 0.2f, 0.26f, 1});
  frame.panel = &panel;
  AddLabel(panel, "Title", {24, 806}, {400, 60}, std::move(title), 34, TextAnchor::kMiddleLeft)
      .color = {0.98f, 0.85f, 0.4f, 1};
  // The button spans 448 to 508 across, which leaves 16 units to the panel's right edge at 524 and
  // 24 to the title, which ends at 424.
  engine::ui::Button& close = engine::ui::AddTextButton(panel, "Close", "X", {448, 808}, {60, 60},
                                                        sprites.Find("ui_button"), 30);
  // The listener keeps a Ref and tests it, so a click does nothing once that is empty. Hide() is
  // virtual, so a derived window's override runs here too.
  close.AddPersistentListener([self = engine::Ref<Window>(window)] {
    if (self) self->Hide();
  });
  frame.close = &close;
  engine::GameObject& body = panel.AddChild("Body");
  // Margins of 12 on both sides: 12 + 500 + 12 = 524, the panel's width. The top is at 10 + 790 =
  // 800, just under the title at 806, so a change to kWindowBody means moving these as well.
  engine::ui::PlaceAt(body, {12, 10}, kWindowBody);
  frame.body = &body;
  return frame;
}

engine::ui::ScrollRect& AddScrollList(engine::GameObject& parent, engine::Vec2 bottomLeft,
                                      engine::Vec2 size, float spacing) {
  engine::GameObject& list = parent.AddChild("List");
  engine::ui::PlaceAt(list, bottomLeft, size);
  // A faint well behind the rows; it also catches drags that start between rows.
  list.AddBehaviour<engine::ui::Image>().color = {0, 0, 0, 0.18f};
  auto& scroll = list.AddBehaviour<engine::ui::ScrollRect>();
  scroll.spacing = spacing;
  scroll.padding = 4;
  engine::GameObject& content = list.AddChild("Content");
  // The content starts without rows; the caller adds them.
  scroll.content = content.AddBehaviour<engine::ui::RectTransform>();
  return scroll;
}

engine::ui::Text& AddLabel(engine::GameObject& parent, std::string name, engine::Vec2 bottomLeft,
                           engine::Vec2 size, std::string text, int fontSize,
                           engine::ui::TextAnchor alignment) {
  engine::GameObject& go = parent.AddChild(std::move(name));
  engine::ui::PlaceAt(go, bottomLeft, size);
  return engine::ui::AddText(go, std::move(text), fontSize, alignment);
}

engine::ui::Image& AddIconBox(engine::GameObject& parent, const char* name, engine::Vec2 at,
                              float size, const engine::SpriteLibrary& sprites,
                              engine::ui::Image*& icon) {
  engine::GameObject& box = parent.AddChild(name);
  engine::ui::PlaceAt(box, at, {size, size});
  engine::ui::Image& back =
      engine::ui::AddSliced(box, sprites.Find("ui_slot"), 4, 3, {0.15f, 0.14f, 0.2f, 1});
  back.raycastTarget = false;
  // An eighth on each side: a box of 64 gets an inset of 8 and an icon of 48.
  const float inset = size / 8;
  // The caller's pointer is set here; whoever gives the icon a sprite must also enable it.
  icon = &AddPicture(box, "Icon", {inset, inset}, {size - 2 * inset, size - 2 * inset}, nullptr);
  icon->enabled = false;  // until it has a sprite: an image without one is a plain rectangle
  return back;
}

engine::ui::Image& AddPicture(engine::GameObject& parent, std::string name, engine::Vec2 bottomLeft,
                              engine::Vec2 size, std::shared_ptr<const engine::Sprite> sprite) {
  engine::GameObject& go = parent.AddChild(std::move(name));
  engine::ui::PlaceAt(go, bottomLeft, size);
  auto& image = go.AddBehaviour<engine::ui::Image>();
  image.sprite = std::move(sprite);
  image.raycastTarget = false;
  return image;
}

}  // namespace game
