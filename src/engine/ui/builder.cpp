/*
 * Builds interface objects by attaching behaviours to a GameObject and setting their fields.
 * PlaceAt and Fill reuse a RectTransform that is already there, while the other helpers add their
 * behaviours without looking for one. AddTextButton combines these pieces: picture and button
 * share one child, and the caption sits on a child of that.
 */
#include "engine/ui/builder.h"

namespace engine::ui {

RectTransform& PlaceAt(GameObject& go, Vec2 bottomLeft, Vec2 size) {
  auto* rt = go.GetBehaviour<RectTransform>();
  if (rt == nullptr) rt = &go.AddBehaviour<RectTransform>();
  rt->Set({0, 0}, {0, 0}, {0, 0}, bottomLeft, size);
  return *rt;
}

RectTransform& Fill(GameObject& go) {
  auto* rt = go.GetBehaviour<RectTransform>();
  if (rt == nullptr) rt = &go.AddBehaviour<RectTransform>();
  // Anchors on opposite corners with a zero size make the rectangle follow the parent's size.
  rt->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  return *rt;
}

Text& AddText(GameObject& go, std::string text, int fontSize, TextAnchor alignment, Color color,
              bool wrap) {
  auto& t = go.AddBehaviour<Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.alignment = alignment;
  t.color = color;
  t.wrap = wrap;
  t.raycastTarget = false;
  return t;
}

Image& AddSliced(GameObject& go, std::shared_ptr<const Sprite> sprite, float border, float scale,
                 Color fallback) {
  auto& image = go.AddBehaviour<Image>();
  // Border and scale matter only with a sprite, the fallback colour only without one.
  if (sprite) {
    image.sprite = std::move(sprite);
    image.type = Image::Type::kSliced;
    image.border = {border, border, border, border};
    image.borderScale = scale;
  } else {
    image.color = fallback;
  }
  return image;
}

Canvas& MakeScreenCanvas(GameObject& go, int sortingOrder) {
  auto& canvas = go.AddBehaviour<Canvas>();
  canvas.sortingOrder = sortingOrder;
  go.AddBehaviour<RectTransform>();
  go.AddBehaviour<CanvasScaler>();
  return canvas;
}

Canvas& MakeWorldCanvas(GameObject& go, Vec2 size, Vec2 pivot, int sortingOrder,
                        float unitsPerWorldUnit, bool receivesPointers) {
  auto& canvas = go.AddBehaviour<Canvas>();
  canvas.renderMode = RenderMode::kWorldSpace;
  canvas.sortingOrder = sortingOrder;
  canvas.receivesPointers = receivesPointers;
  go.AddBehaviour<RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, pivot, {0, 0}, size);
  // At 100 units per world unit, a 200 x 50 canvas measures 2 x 0.5 before any parent scale. The
  // divisor must not be zero.
  go.transform.localScale = {1 / unitsPerWorldUnit, 1 / unitsPerWorldUnit, 1};
  return canvas;
}

Button& AddTextButton(GameObject& parent, std::string name, std::string caption, Vec2 bottomLeft,
                      Vec2 size, std::shared_ptr<const Sprite> sprite, int fontSize) {
  GameObject& go = parent.AddChild(std::move(name));
  PlaceAt(go, bottomLeft, size);
  // Borders of 4 sprite pixels at 3 units each come out 12 units wide.
  Image& image = AddSliced(go, std::move(sprite), 4, 3, {0.2f, 0.4f, 0.75f, 1});
  auto& button = go.AddBehaviour<Button>();
  button.image = image;
  GameObject& label = go.AddChild("Label");
  Fill(label);
  AddText(label, std::move(caption), fontSize, TextAnchor::kMiddleCenter);
  return button;
}

}  // namespace engine::ui
