#pragma once
// What the HUD says about the moments of a game: a banner across the middle of the screen for a
// while ("Dungeon cleared!", "Back home"), the level of the dungeon the hero is in, and numbers
// that rise from hits. The numbers come from a fixed pool of labels, each on a small canvas in
// the world over the point it belongs to, so a fight makes no allocation; they are drawn over the
// units and their bars but under the buttons over the world, whose captions they never hide.

#include <array>
#include <string>

#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"

namespace game {

class HudMoments : public engine::BehaviourOf<HudMoments> {
 public:
  static constexpr int kNumbers = 24;
  /// Seconds a damage number shows, and the world units it rises meanwhile.
  static constexpr float kNumberSeconds = 0.7f;
  static constexpr float kNumberRise = 0.6f;
  /// World units between a hit's place and its number's middle: just over the unit's bar, which
  /// stands a unit above him.
  static constexpr float kNumberLift = 1.6f;

  engine::Ref<engine::ui::Text> banner;
  engine::Ref<engine::ui::Text> levelLabel;
  /// The labels of the numbers; each one's parent is its canvas in the world, enabled while the
  /// number shows.
  std::array<engine::Ref<engine::ui::Text>, kNumbers> numbers;

  /// Shows `text` across the screen for `seconds` of real time (it stays readable under a pause).
  void ShowBanner(std::string text, float seconds);
  /// "Level N" while the hero is in a dungeon of level N; hidden for 0.
  void SetDungeonLevel(int level);
  /// A number over `world` (a hit's place): white for blows of the hero's side, red for blows
  /// he and his followers take. The oldest one is taken again when all are showing.
  void ShowNumber(engine::Vec3 world, int amount, bool onHeroSide);

  /// Whether one of `numbers` is showing.
  [[nodiscard]] static bool Shown(const engine::ui::Text& number);
  [[nodiscard]] float bannerLeft() const { return bannerLeft_; }
  [[nodiscard]] int numbersShowing() const;

 protected:
  void LateUpdate() override;
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(banner);
    map.Remap(levelLabel);
    for (auto& n : numbers)
      map.Remap(n);
  }

 private:
  /// The banner's panel: its text's parent.
  [[nodiscard]] engine::GameObject& BannerBox() const;
  /// A number's canvas in the world: its label's parent.
  [[nodiscard]] static engine::GameObject& NumberCanvas(engine::ui::Text& text);
  static void Show(engine::GameObject& canvas, bool show);
  /// Puts a number's canvas over `world`, `rise` world units up.
  static void Place(engine::GameObject& canvas, engine::Vec3 world, float rise);
  struct Number {
    engine::Vec3 world{};
    float left = 0;
  };
  std::array<Number, kNumbers> live_{};
  int next_ = 0;
  float bannerLeft_ = 0;
  int shownLevel_ = -1;
};

}  // namespace game
