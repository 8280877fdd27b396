/*
 * Keeps one frame's touches, mouse and released keys in static state that the Feed calls change
 * and the getters read. Where a Feed call tells the listener, it does so last, so a listener that
 * reads Input finds the event already applied; dropped touches are not told. BeginFrame has to
 * come before the frame's events, since it would wipe the one-frame flags they set.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

bool Input::GetKeyUp(Key key) {
  return keysUp_[static_cast<int>(key)];
}

void Input::BeginFrame() {
  // Finished touches go before the loop below, which would overwrite the phase that marks them and
  // so keep them for good.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::kEnded || t.phase == TouchPhase::kCanceled;
  });
  for (Touch& t : touches_)
    t.phase = TouchPhase::kStationary;
  mouseDown_ = mouseUp_ = false;
  mouseScroll_ = {};
  std::fill(std::begin(keysUp_), std::end(keysUp_), false);
}

// Skips finished touches, so a finger that lifts and lands again within a frame gets a second
// entry beside its ended one. The pointer holds only until touches_ grows or shrinks.
Touch* Input::Find(int fingerId) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId && t.phase != TouchPhase::kEnded && t.phase != TouchPhase::kCanceled)
      return &t;
  return nullptr;
}

void Input::FeedTouchDown(int fingerId, Vec2 position) {
  // A finger that comes down again without a lift in between starts afresh.
  if (Touch* t = Find(fingerId)) {
    t->position = position;
    t->phase = TouchPhase::kBegan;
  } else if (touches_.size() < static_cast<std::size_t>(kMaxTouches)) {
    touches_.push_back({fingerId, position, TouchPhase::kBegan});
  } else {
    return;  // not heard, and so neither recorded nor followed by its moves
  }
  Tell({InputEvent::Kind::kTouchDown, fingerId, position});
}

void Input::FeedTouchMove(int fingerId, Vec2 position) {
  Touch* t = Find(fingerId);
  if (!t) return;  // a move without a down (the finger came from outside the window)
  t->position = position;
  // A touch that began this frame stays kBegan: down at (10, 10), then moved to (14, 10), it reads
  // as kBegan at (14, 10).
  if (t->phase != TouchPhase::kBegan) t->phase = TouchPhase::kMoved;
  Tell({InputEvent::Kind::kTouchMove, fingerId, position});
}

void Input::FeedTouchUp(int fingerId, Vec2 position, bool canceled) {
  Touch* t = Find(fingerId);
  if (!t) return;
  t->position = position;
  t->phase = canceled ? TouchPhase::kCanceled : TouchPhase::kEnded;
  Tell({InputEvent::Kind::kTouchUp, fingerId, position});
}

void Input::FeedMouseDown(Vec2 position) {
  mousePosition_ = position;
  mouseDown_ = mouseHeld_ = true;
  Tell({InputEvent::Kind::kMouseDown, 0, position});
}

void Input::FeedMouseMove(Vec2 position) {
  mousePosition_ = position;
  // Only a held mouse steers; a free pointer's wandering changes nothing in the game.
  if (mouseHeld_) Tell({InputEvent::Kind::kMouseMove, 0, position});
}

void Input::FeedMouseUp(Vec2 position) {
  mousePosition_ = position;
  // A click within one frame leaves both mouseDown_ and mouseUp_ set, with mouseHeld_ already
  // false.
  mouseHeld_ = false;
  mouseUp_ = true;
  Tell({InputEvent::Kind::kMouseUp, 0, position});
}

void Input::FeedKeyUp(Key key) {
  keysUp_[static_cast<int>(key)] = true;
  Tell({InputEvent::Kind::kKeyUp, 0, {}, key});
}

void Input::FeedMouseWheel(Vec2 delta) {
  // Turns add up within a frame: 1 and 2 notches read as 3, while the listener hears each alone.
  mouseScroll_ = mouseScroll_ + delta;
  Tell({InputEvent::Kind::kMouseWheel, 0, delta});
}

void Input::Feed(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::kTouchDown:
      FeedTouchDown(e.fingerId, e.position);
      break;
    case InputEvent::Kind::kTouchMove:
      FeedTouchMove(e.fingerId, e.position);
      break;
    case InputEvent::Kind::kTouchUp:
      FeedTouchUp(e.fingerId, e.position);
      break;
    case InputEvent::Kind::kMouseDown:
      FeedMouseDown(e.position);
      break;
    case InputEvent::Kind::kMouseMove:
      FeedMouseMove(e.position);
      break;
    case InputEvent::Kind::kMouseUp:
      FeedMouseUp(e.position);
      break;
    case InputEvent::Kind::kKeyUp:
      FeedKeyUp(e.key);
      break;
    case InputEvent::Kind::kMouseWheel:
      FeedMouseWheel(e.position);
      break;
  }
}

// Drops the listener too, so a recorder has to be set again afterwards.
void Input::Reset() {
  touches_.clear();
  mouseDown_ = mouseHeld_ = mouseUp_ = false;
  mousePosition_ = {};
  std::fill(std::begin(keysUp_), std::end(keysUp_), false);
  isPhone_ = false;
  listener_ = nullptr;
}

}  // namespace engine
