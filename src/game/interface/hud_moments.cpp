#include "game/interface/hud_moments.h"

#include "engine/core/time.h"
#include "engine/ui/canvas.h"

namespace game {

void HudMoments::ShowBanner(std::string text, float seconds) {
  if (!banner) return;
  banner->text = std::move(text);
  BannerBox().SetActive(true);
  bannerLeft_ = seconds;
}

engine::GameObject& HudMoments::BannerBox() const {
  engine::GameObject* box = banner->gameObject().parent();
  return box != nullptr ? *box : banner->gameObject();
}

void HudMoments::SetDungeonLevel(int level) {
  if (!levelLabel || level == shownLevel_) return;
  shownLevel_ = level;
  // The label's box, its parent, shows with it.
  engine::GameObject* box = levelLabel->gameObject().parent();
  (box != nullptr ? *box : levelLabel->gameObject()).SetActive(level > 0);
  if (level > 0) levelLabel->text = "Level " + std::to_string(level);
}

engine::GameObject& HudMoments::NumberCanvas(engine::ui::Text& text) {
  engine::GameObject* canvas = text.gameObject().parent();
  return canvas != nullptr ? *canvas : text.gameObject();
}

void HudMoments::Show(engine::GameObject& canvas, bool show) {
  // The canvas is switched, not its object: waking an object walks its tree, which costs an
  // allocation on every hit.
  if (auto* c = canvas.GetBehaviour<engine::ui::Canvas>())
    c->enabled = show;
  else
    canvas.SetActive(show);
}

bool HudMoments::Shown(const engine::ui::Text& number) {
  const engine::GameObject& canvas = NumberCanvas(const_cast<engine::ui::Text&>(number));
  const auto* c = canvas.GetBehaviour<engine::ui::Canvas>();
  return canvas.activeInHierarchy() && (c == nullptr || c->enabled);
}

void HudMoments::Place(engine::GameObject& canvas, engine::Vec3 world, float rise) {
  // A root object: its own place is its place in the world. Set as a field, not through
  // setPosition, which tells the scene that something moved: a label is no unit, and the units'
  // target searches need not start again for it.
  canvas.transform.localPosition = {world.x, world.y + kNumberLift + rise, world.z};
}

void HudMoments::ShowNumber(engine::Vec3 world, int amount, bool onHeroSide) {
  engine::ui::Text* text = numbers[static_cast<std::size_t>(next_)].Get();
  Number& n = live_[static_cast<std::size_t>(next_)];
  next_ = (next_ + 1) % kNumbers;
  if (text == nullptr) return;
  // Short numbers fit the string's own room: no allocation per hit.
  text->text.clear();
  text->text += std::to_string(amount);
  text->color = onHeroSide ? engine::Color{1, 1, 1, 1} : engine::Color{1, 0.3f, 0.25f, 1};
  n.world = world;
  n.left = kNumberSeconds;
  engine::GameObject& canvas = NumberCanvas(*text);
  Place(canvas, world, 0);
  Show(canvas, true);
}

int HudMoments::numbersShowing() const {
  int count = 0;
  for (const Number& n : live_)
    if (n.left > 0) ++count;
  return count;
}

void HudMoments::LateUpdate() {
  if (bannerLeft_ > 0) {
    bannerLeft_ -= engine::Time::unscaledDeltaTime();
    if (bannerLeft_ <= 0 && banner) BannerBox().SetActive(false);
  }
  for (int i = 0; i < kNumbers; ++i) {
    Number& n = live_[static_cast<std::size_t>(i)];
    engine::ui::Text* text = numbers[static_cast<std::size_t>(i)].Get();
    if (n.left <= 0 || text == nullptr) continue;
    n.left -= engine::Time::deltaTime();
    engine::GameObject& canvas = NumberCanvas(*text);
    if (n.left <= 0) {
      n.left = 0;
      Show(canvas, false);
      continue;
    }
    // Over the unit, rising as it runs out of its time.
    Place(canvas, n.world, kNumberRise * (1 - n.left / kNumberSeconds));
  }
}

}  // namespace game
