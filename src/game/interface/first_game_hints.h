#pragma once
// Hints for a player's first game, each shown until he has done what it asks and then never
// again (kept in the preferences): "Drag anywhere to walk" until the first drag, then an arrow at
// the screen's edge towards the portal until the first dungeon, and "Tap Tame" at the first
// corpse. Hints only show: every tap passes through them to what lies below.

#include <string>

#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"

namespace game {

class FirstGameHints : public engine::BehaviourOf<FirstGameHints> {
 public:
  static constexpr const char* kWalkKey = "hint_walk";
  static constexpr const char* kPortalKey = "hint_portal";
  static constexpr const char* kTameKey = "hint_tame";

  /// What the game is like this frame, as the interface system sees it.
  struct Situation {
    bool covered = false;  // a window, a video or the privacy sheet is over the game
    bool hero = false;
    bool walked = false;  // the stick moved the hero
    bool inDungeon = false;
    bool tameShown = false;  // a corpse shows its Tame button
    bool portalOnScreen = false;
    engine::Vec2 portalScreen{};  // the portal's place on the 540 x 960 screen
  };

  engine::Ref<engine::ui::Text> hint;
  engine::Ref<engine::ui::Text> arrow;

  /// Marks what was done and shows the hint that is due, if any.
  void Follow(const Situation& now);
  /// The hint showing, empty when none.
  [[nodiscard]] std::string showing() const;

 protected:
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(hint);
    map.Remap(arrow);
  }

 private:
  void Show(const char* text);
  void PointAt(const Situation& now);
  bool tameSeen_ = false;
};

}  // namespace game
