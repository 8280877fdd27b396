#pragma once
// A simple player for --autoplay: it looks at the game and answers through the same input a
// player gives (the stick under a held mouse, button presses, the E key), never by calling the
// game. Between fights it accepts the privacy policy, heals when hurt, and takes the portal; in a
// dungeon it walks at the nearest monster and lets the hero strike; on a death it takes the
// revive video when one is offered, else the way home. Deterministic: it decides from the game's
// state alone.

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ecs/entity.h"
#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/render/painter.h"
#include "engine/scene/scene.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
}
namespace game {
class EcsStartup;
class Level;
class SceneRefs;
class Unit;
}  // namespace game

namespace app {

class AutoPlayer {
 public:
  AutoPlayer(game::EcsStartup& startup, engine::Scene& scene);

  /// Decides the frame's input and feeds it; the frame loop calls it right after the platform's
  /// events.
  void Feed(long frame);

 private:
  void Decide();
  /// Holds the stick towards `target`, around walls; false when it is reached (within `near`).
  bool WalkTo(engine::Vec3 target, float near);
  void Release();
  /// Taps the button where a tap reaches it; a button of a list that lies outside the list's
  /// visible part is scrolled towards instead. False when neither can be done (another button
  /// covers it, or the list cannot bring it into view): nothing was pressed.
  bool Click(const engine::ui::Button& button);
  /// Where the object's rectangle is on the screen, as of the last layout.
  [[nodiscard]] std::optional<engine::Rect> ScreenRect(const engine::GameObject& object) const;
  /// A point of the button's face where the UI's own hit test says a tap would land on it; none
  /// when other buttons cover all of it or a list clips it away.
  [[nodiscard]] std::optional<engine::Vec2> TapPoint(const engine::ui::Button& button) const;
  /// Drags the button's list so that the button comes inside its visible part; false when the
  /// button is in no list, already lies inside, or the list cannot move that way.
  bool ScrollTowards(const engine::ui::Button& button);
  /// The first place for the stick that no shown button covers.
  [[nodiscard]] engine::Vec2 FreeAnchor() const;
  void PressE();
  /// Walks to the nearest corpse and presses its tame button; false when there is none to tame
  /// or no room for another minion.
  bool TameNearestCorpse(const game::Unit& hero);
  [[nodiscard]] game::Level* CurrentDungeon() const;
  /// Between dungeons: buys, equips and upgrades in the hero window, gets, levels and takes
  /// companions in the companion window, then buys minions while there is room. One click per
  /// call; false once everything affordable is done and the windows are closed.
  bool Shop(const game::Unit& hero);
  /// One click in the open hero window; false when nothing there is worth the gold.
  bool ShopHeroWindow(const game::Unit& hero);
  /// One click in the open companion window: a companion that is ready is got or levelled, one
  /// obtained is taken along while a slot is free; false when there is nothing to do.
  bool ShopCompanionWindow(const game::Unit& hero);
  /// Presses the HUD button of that name when it is shown; false otherwise.
  bool ClickHud(const char* name);
  /// Closes any window left open; false when none is.
  bool CloseWindows();
  /// Counts the gold the last purchase took.
  void CountSpending(const game::Unit& hero);
  [[nodiscard]] std::optional<engine::Vec3> NextStep(engine::Vec3 from, engine::Vec3 to) const;
  /// What the point stands on, for the watchdog: "" on a floor, else where it is.
  [[nodiscard]] const char* Ground(engine::Vec3 at) const;
  /// The watchdog: a frame of no kill, purchase, level change or tame lengthens the idle stretch;
  /// one that passes a minute is warned about once, naming what the player waited on.
  void Watch();
  /// Counts a death in the dungeon at the level it happened at.
  void CountFailures();
  /// A player who failed a level twice plays the one below it once more before the next try:
  /// true when the portal is to be stepped down for that.
  [[nodiscard]] bool StepBackBefore(int portalLevel) const;

  game::EcsStartup& startup_;
  game::SceneRefs& refs_;
  engine::Scene& scene_;
  std::vector<engine::InputEvent> out_;
  std::deque<std::vector<engine::InputEvent>> script_;  // the next frames' input of a gesture
  bool held_ = false;
  engine::Vec2 anchor_;  // where the held stick was put down
  int wait_ = 0;         // frames to let an action take effect
  bool readingLoseWindow_ = false;
  engine::Vec3 lastPosition_;
  int stuckFrames_ = 0;
  std::vector<ecs::Entity> unreachable_;  // corpses given up on
  // What is tried once per visit home: a failed video would otherwise be asked for again and
  // again, and the cooldown of a healer only starts after a paid one.
  bool healerTried_ = false;
  bool buffTried_ = false;
  // Shopping between dungeons: which window is done, and the gold before the last purchase.
  enum class ShopStep { kOpenHero, kHero, kOpenCompanions, kCompanions, kMinions, kDone };
  ShopStep shopStep_ = ShopStep::kOpenHero;
  int windowActions_ = 0;  // clicks in the open window, bounded so that no window holds the run
  long goldBefore_ = -1;
  long goldSpent_ = 0;
  // The watchdog: what changes when the game moves on, and the idle stretches in frames.
  std::vector<long> progress_;
  long idleFrames_ = 0;
  long longestIdle_ = 0;
  bool idleWarned_ = false;
  std::string waitingOn_ = "the start";  // what Decide last waited on or walked to
  // Deaths in a dungeon, by its level, and the extra tries one level below that they earned.
  int deathsSeen_ = 0;
  std::map<int, int> failures_;
  std::map<int, int> steppedBack_;

 public:
  /// Gold spent on items, upgrades, companions and minions so far.
  [[nodiscard]] long goldSpent() const { return goldSpent_; }
  /// The longest stretch of game time so far without a kill, a purchase, a level change or a
  /// tame, in seconds.
  [[nodiscard]] double longestIdleSeconds() const;
};

}  // namespace app
