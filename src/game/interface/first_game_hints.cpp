#include "game/interface/first_game_hints.h"
#include "engine/core/portable_math.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/storage.h"
#include "engine/ui/rect_transform.h"

namespace game {
namespace {

bool Done(const char* key) {
  return engine::PlayerPrefs::GetInt(key, 0) == 1;
}

void MarkDone(const char* key) {
  if (!Done(key)) engine::PlayerPrefs::SetInt(key, 1);
}

constexpr engine::Vec2 kScreen{540, 960};
constexpr float kEdge = 44;  // pixels between the arrow's centre and the screen's edge

}  // namespace

void FirstGameHints::Follow(const Situation& now) {
  if (now.walked) MarkDone(kWalkKey);
  if (now.inDungeon) MarkDone(kPortalKey);
  // The tame hint is done once the corpse it showed at has gone (tamed, looted or faded).
  if (now.tameShown) tameSeen_ = true;
  if (tameSeen_ && !now.tameShown) MarkDone(kTameKey);

  const char* text = nullptr;
  bool toPortal = false;
  if (now.hero && !now.covered) {
    if (now.tameShown && !Done(kTameKey)) {
      text = "Tap Tame to make it yours";
    } else if (!Done(kWalkKey)) {
      text = "Drag anywhere to walk";
    } else if (!Done(kPortalKey) && !now.inDungeon) {
      text = "Enter the portal";
      toPortal = true;
    }
  }
  Show(text);
  if (arrow) arrow->gameObject().SetActive(toPortal);
  if (toPortal) PointAt(now);
}

std::string FirstGameHints::showing() const {
  return hint && hint->gameObject().activeInHierarchy() ? hint->text : std::string();
}

void FirstGameHints::Show(const char* text) {
  if (!hint) return;
  engine::GameObject& box = *hint->gameObject().parent();
  box.SetActive(text != nullptr);
  if (text != nullptr && hint->text != text) hint->text = text;
}

void FirstGameHints::PointAt(const Situation& now) {
  if (!arrow) return;
  const engine::Vec2 centre = kScreen * 0.5f;
  engine::Vec2 at;
  engine::Vec2 dir;
  if (now.portalOnScreen) {
    // Above the portal's top, pointing down at it.
    at = {now.portalScreen.x, std::min(now.portalScreen.y + 165, kScreen.y - kEdge)};
    dir = {0, -1};
  } else {
    dir = now.portalScreen - centre;
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    dir = len > 0 ? dir * (1 / len) : engine::Vec2{0, -1};
    // Where the line from the centre towards the portal leaves the screen, kept off the edge.
    const float sx = dir.x != 0 ? (centre.x - kEdge) / std::abs(dir.x) : 1e9f;
    const float sy = dir.y != 0 ? (centre.y - kEdge) / std::abs(dir.y) : 1e9f;
    at = centre + dir * std::min(sx, sy);
  }
  // Eight arrows, counter-clockwise from the one pointing right.
  static constexpr std::array<const char*, 8> kArrows = {"\u2192", "\u2197", "\u2191", "\u2196",
                                                         "\u2190", "\u2199", "\u2193", "\u2198"};
  const float angle = engine::Atan2(dir.y, dir.x);
  const int octant = (static_cast<int>(std::lround(angle / (3.14159265f / 4))) + 8) % 8;
  if (arrow->text != kArrows[static_cast<std::size_t>(octant)])
    arrow->text = kArrows[static_cast<std::size_t>(octant)];
  if (auto* rect = arrow->gameObject().GetBehaviour<engine::ui::RectTransform>())
    rect->anchoredPosition = {at.x - 30, at.y - 30};
}

}  // namespace game
