#include "engine/input/input.h"

#include <algorithm>

namespace engine {

bool Input::GetKeyUp(Key key) {
  return keysUp_[static_cast<int>(key)];
}

void Input::BeginFrame() {
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::kEnded || t.phase == TouchPhase::kCanceled;
  });
  for (Touch& t : touches_)
    t.phase = TouchPhase::kStationary;
  mouseDown_ = mouseUp_ = false;
  std::fill(std::begin(keysUp_), std::end(keysUp_), false);
}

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
    return;
  }
  touches_.push_back({fingerId, position, TouchPhase::kBegan});
}

void Input::FeedTouchMove(int fingerId, Vec2 position) {
  Touch* t = Find(fingerId);
  if (!t) return;  // a move without a down (the finger came from outside the window)
  t->position = position;
  if (t->phase != TouchPhase::kBegan) t->phase = TouchPhase::kMoved;
}

void Input::FeedTouchUp(int fingerId, Vec2 position, bool canceled) {
  Touch* t = Find(fingerId);
  if (!t) return;
  t->position = position;
  t->phase = canceled ? TouchPhase::kCanceled : TouchPhase::kEnded;
}

void Input::FeedMouseDown(Vec2 position) {
  mousePosition_ = position;
  mouseDown_ = mouseHeld_ = true;
}

void Input::FeedMouseMove(Vec2 position) {
  mousePosition_ = position;
}

void Input::FeedMouseUp(Vec2 position) {
  mousePosition_ = position;
  mouseHeld_ = false;
  mouseUp_ = true;
}

void Input::FeedKeyUp(Key key) {
  keysUp_[static_cast<int>(key)] = true;
}

void Input::Reset() {
  touches_.clear();
  mouseDown_ = mouseHeld_ = mouseUp_ = false;
  mousePosition_ = {};
  std::fill(std::begin(keysUp_), std::end(keysUp_), false);
  isPhone_ = false;
}

}  // namespace engine
