/*
 * Builds a hidden dot with a name for the hero and each place, then shows and moves these marks
 * whenever Follow is called. MakeMinimapMarks puts the hero's mark first without a target, and
 * Follow relies on that order when it gives the front mark its hero. The marks' active state is
 * the sole record of what shows, and `shown` counts by it.
 */
#include "game/interface/minimap_marks.h"

#include <cctype>

#include "engine/render/camera.h"
#include "engine/ui/builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace game {
namespace {

using engine::ui::TextAnchor;

constexpr engine::Vec2 kMarkSize{14, 14};
constexpr engine::Vec2 kNameSize{110, 26};

// The home's places stand close together on the map: each name takes its own side of its dot.
engine::Vec2 NameOffset(const std::string& name) {
  // Offsets start at the dot's lower left corner. Here -110 / 2 + 7 = -48, so the name spans -48
  // to 62 and is centred on 7, the middle of the 14 wide dot.
  if (name == "you") return {-kNameSize.x / 2 + 7, 14};
  if (name == "healer") return {-kNameSize.x - 2, -6};
  if (name == "kennel") return {16, -6};
  if (name == "armory") return {-20, -46};
  return {-kNameSize.x / 2 + 7, -26};  // the portal and others: below
}

engine::GameObject& AddMark(engine::GameObject& parent, const std::string& name,
                            engine::Color color) {
  engine::GameObject& mark = parent.AddChild("Mark_" + name);
  engine::ui::PlaceAt(mark, {0, 0}, kMarkSize);
  engine::GameObject& dot = mark.AddChild("Dot");
  engine::ui::PlaceAt(dot, {0, 0}, kMarkSize);
  auto& image = dot.AddBehaviour<engine::ui::Image>();
  image.color = color;
  image.raycastTarget = false;
  engine::GameObject& label = mark.AddChild("Name");
  engine::ui::PlaceAt(label, NameOffset(name), kNameSize);
  std::string caption = name;
  // An empty name has no first letter to change; the cast to unsigned char is needed because
  // toupper is undefined for negative values.
  if (!caption.empty())
    caption[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[0])));
  engine::ui::AddText(label, caption, 22, TextAnchor::kMiddleCenter, color);
  mark.SetActive(false);
  return mark;
}

}  // namespace

void MinimapMarks::Follow(bool open, const engine::GameObject* camera, engine::GameObject* hero) {
  if (!marks.empty()) marks.front().target = hero;
  const engine::Camera* lens = camera != nullptr ? camera->GetBehaviour<engine::Camera>() : nullptr;
  for (Mark& m : marks) {
    if (!m.mark) continue;
    // Checked per mark, so a place whose object is gone hides its own mark while the others stay.
    const bool show = open && lens != nullptr && m.target;
    if (m.mark->activeSelf() != show) m.mark->SetActive(show);
    if (!show) continue;
    // The canvas size is passed as the screen, so the result is in canvas units. Half a mark is
    // then taken off to centre the dot: a place at (270, 480) puts the mark at (263, 473).
    const engine::Vec2 at = lens->WorldToScreen(m.target->transform.position(), {540, 960});
    // The dot on the place, its name beside it.
    if (auto* rect = m.mark->GetBehaviour<engine::ui::RectTransform>())
      rect->anchoredPosition = {at.x - kMarkSize.x / 2, at.y - kMarkSize.y / 2};
  }
}

int MinimapMarks::shown() const {
  int n = 0;
  for (const Mark& m : marks)
    if (m.mark && m.mark->activeSelf()) ++n;
  return n;
}

MinimapMarks& MakeMinimapMarks(
    engine::Scene& scene, const engine::SpriteLibrary& /*sprites*/,
    const std::vector<std::pair<std::string, engine::GameObject*>>& places) {
  engine::GameObject& root = scene.CreateObject("MinimapMarks");
  engine::ui::MakeScreenCanvas(root, 250);  // over the HUD's panels, under the windows
  auto& marks = root.AddBehaviour<MinimapMarks>();
  // Has to stay the first entry; its empty target keeps it hidden until Follow supplies the hero.
  marks.marks.push_back({{}, AddMark(root, "you", {1, 1, 1, 1})});
  for (const auto& [name, object] : places)
    marks.marks.push_back({object, AddMark(root, name, {1, 0.86f, 0.35f, 1})});
  return marks;
}

}  // namespace game
