#pragma once
// What the player does this frame: touches, the mouse and released keys, in screen pixels of the
// logical canvas (540 x 960) with the origin at the bottom left and y up, like the world.
// The platform's events and recorded input both reach the game through the Feed calls, so a
// replay or a test drives exactly the path that a real finger takes.

#include <functional>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { kBegan, kMoved, kStationary, kEnded, kCanceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  TouchPhase phase = TouchPhase::kBegan;
};

enum class Key { kE, kM, kN, kP, kEscape };
inline constexpr int kKeyCount = 5;

/// One thing the player did, as it is fed to Input (and as a recording stores it).
struct InputEvent {
  enum class Kind {
    kTouchDown,
    kTouchMove,
    kTouchUp,
    kMouseDown,
    kMouseMove,
    kMouseUp,
    kKeyUp,
    kMouseWheel
  };
  Kind kind = Kind::kTouchDown;
  int fingerId = 0;  // touches
  Vec2 position;     // touches and the mouse; for the wheel, how far it turned (y up: away)
  Key key = Key::kE;
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

class Input {
 public:
  /// The most touches a frame holds (those that ended in it included): more fingers than any
  /// screen reports. A finger that comes down beyond them is ignored, with its moves and lift.
  static constexpr int kMaxTouches = 20;

  [[nodiscard]] static int touchCount() { return static_cast<int>(touches_.size()); }
  [[nodiscard]] static const Touch& GetTouch(int index) { return touches_.at(index); }
  [[nodiscard]] static const std::vector<Touch>& touches() { return touches_; }

  /// Left button (0) only: the game uses no other.
  [[nodiscard]] static bool GetMouseButtonDown(int button) { return button == 0 && mouseDown_; }
  [[nodiscard]] static bool GetMouseButton(int button) { return button == 0 && mouseHeld_; }
  [[nodiscard]] static bool GetMouseButtonUp(int button) { return button == 0 && mouseUp_; }
  [[nodiscard]] static Vec2 mousePosition() { return mousePosition_; }
  /// How far the wheel turned this frame, in notches; y > 0 when turned away from the player.
  [[nodiscard]] static Vec2 mouseScrollDelta() { return mouseScroll_; }

  /// True in the frame in which the key was released.
  [[nodiscard]] static bool GetKeyUp(Key key);

  /// Phones steer by touch; elsewhere the mouse stands in for a finger.
  [[nodiscard]] static bool isPhone() { return isPhone_; }
  static void setPhone(bool phone) { isPhone_ = phone; }

  // Feeding, once per frame: BeginFrame, then the frame's events in order.
  /// Ages last frame's input: began and moved touches become stationary, ended ones go, and the
  /// one-frame flags (mouse down/up, released keys) clear.
  static void BeginFrame();
  static void FeedTouchDown(int fingerId, Vec2 position);
  static void FeedTouchMove(int fingerId, Vec2 position);
  static void FeedTouchUp(int fingerId, Vec2 position, bool canceled = false);
  static void FeedMouseDown(Vec2 position);
  static void FeedMouseMove(Vec2 position);
  static void FeedMouseUp(Vec2 position);
  static void FeedKeyUp(Key key);
  static void FeedMouseWheel(Vec2 delta);
  /// Any of the above.
  static void Feed(const InputEvent& event);
  /// Hears every event fed from now on, after it took effect (a recorder); empty to stop.
  static void SetListener(std::function<void(const InputEvent&)> listener) {
    listener_ = std::move(listener);
  }
  /// Forgets everything (a new run, or tests).
  static void Reset();

 private:
  static Touch* Find(int fingerId);
  static void Tell(const InputEvent& e) {
    if (listener_) listener_(e);
  }

  static inline std::vector<Touch> touches_;
  static inline bool mouseDown_ = false, mouseHeld_ = false, mouseUp_ = false;
  static inline Vec2 mousePosition_;
  static inline Vec2 mouseScroll_;
  static inline bool keysUp_[kKeyCount] = {};
  static inline bool isPhone_ = false;
  static inline std::function<void(const InputEvent&)> listener_;
};

}  // namespace engine
