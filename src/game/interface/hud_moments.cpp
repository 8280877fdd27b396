#include "game/interface/hud_moments.h"

#include "engine/core/time.h"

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
  canvas.transform.setPosition({world.x, world.y + kNumberLift, world.z});
  canvas.SetActive(true);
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
      canvas.SetActive(false);
      continue;
    }
    // Over the unit, rising as it runs out of its time.
    const float rise = kNumberRise * (1 - n.left / kNumberSeconds);
    canvas.transform.setPosition({n.world.x, n.world.y + kNumberLift + rise, n.world.z});
  }
}

}  // namespace game
