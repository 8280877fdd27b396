#include "engine/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "engine/core/quit_signal.h"
#include "engine/input/event_pump.h"
#include "engine/render/window.h"

namespace engine {
namespace {

class InputTest : public testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }

  // The window point that shows canvas point `c` (pixels, y down): the window opens at the size
  // that fits the display, so the canvas is scaled and may sit between bars.
  static Vec2 OnWindow(const Window& w, Vec2 c) {
    const Letterbox box = w.letterbox();
    return {box.x + c.x * box.scale, box.y + c.y * box.scale};
  }
};

TEST_F(InputTest, TouchPhasesAgeFrameByFrame) {
  Input::BeginFrame();
  Input::FeedTouchDown(3, {10, 20});
  Input::FeedTouchMove(3, {11, 21});  // moving in its first frame is still a beginning
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kBegan);
  EXPECT_EQ(Input::GetTouch(0).position, (Vec2{11, 21}));

  Input::BeginFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kStationary);
  Input::FeedTouchMove(3, {30, 40});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kMoved);

  Input::BeginFrame();
  Input::FeedTouchUp(3, {31, 41});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::kEnded);
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, StrayMovesAndLiftsOfUnknownFingersAreIgnored) {
  Input::BeginFrame();
  Input::FeedTouchMove(9, {1, 1});
  Input::FeedTouchUp(9, {1, 1});
  EXPECT_EQ(Input::touchCount(), 0);
  Input::FeedTouchDown(1, {0, 0});
  Input::FeedTouchDown(2, {5, 5});
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
}

TEST_F(InputTest, MouseAndKeyFlagsLastOneFrame) {
  Input::BeginFrame();
  Input::FeedMouseDown({5, 6});
  Input::FeedKeyUp(Key::kE);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_TRUE(Input::GetKeyUp(Key::kE));
  EXPECT_FALSE(Input::GetKeyUp(Key::kM));

  Input::BeginFrame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0)) << "held until it goes up";
  EXPECT_FALSE(Input::GetKeyUp(Key::kE));
  Input::FeedMouseMove({7, 8});
  Input::FeedMouseUp({9, 9});
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), (Vec2{9, 9}));
}

// A hundred thousand fingers down made every event search them all: a frame holds at most
// kMaxTouches, and a finger beyond them is not heard at all, nor its moves and lift, nor by a
// recorder. A finger that lifts makes room from the next frame on.
TEST_F(InputTest, AFrameHoldsABoundedNumberOfTouches) {
  std::vector<InputEvent> heard;
  Input::SetListener([&](const InputEvent& e) { heard.push_back(e); });
  Input::BeginFrame();
  for (int f = 0; f < Input::kMaxTouches + 5; ++f)
    Input::FeedTouchDown(100 + f, {1, 1});
  EXPECT_EQ(Input::touchCount(), Input::kMaxTouches);
  EXPECT_EQ(heard.size(), static_cast<size_t>(Input::kMaxTouches));
  const int extra = 100 + Input::kMaxTouches;
  Input::FeedTouchMove(extra, {2, 2});
  Input::FeedTouchUp(extra, {2, 2});
  Input::FeedTouchDown(100, {3, 3});  // a finger that is down comes down again: no new touch
  EXPECT_EQ(Input::touchCount(), Input::kMaxTouches);
  EXPECT_EQ(heard.size(), static_cast<size_t>(Input::kMaxTouches) + 1);
  for (const Touch& t : Input::touches())
    EXPECT_NE(t.fingerId, extra);

  Input::FeedTouchUp(101, {1, 1});
  Input::FeedTouchDown(extra, {4, 4});
  EXPECT_EQ(Input::touchCount(), Input::kMaxTouches) << "the lifted touch stays for its frame";
  Input::BeginFrame();
  Input::FeedTouchDown(extra, {4, 4});
  EXPECT_EQ(Input::touchCount(), Input::kMaxTouches);
  EXPECT_EQ(Input::touches().back().fingerId, extra);
}

// A signal that came while the game was starting, before any pump existed, is not forgotten:
// the first frame hears it, with or without a window.
TEST_F(InputTest, AQuitSignalBeforeThePumpIsHeardByItsFirstPoll) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (const bool windowed : {false, true}) {
      quit_signal::Install();
      std::raise(sig);
      auto window = windowed ? Window::Open("input test", 540, 960) : nullptr;
      EventPump pump(window.get());
      EXPECT_TRUE(pump.Poll().quitRequested) << sig << (windowed ? " in a window" : "");
      quit_signal::Forget();
      EXPECT_FALSE(pump.Poll().quitRequested);
    }
  }
}

// The platform path: events pushed into SDL's queue, read by the pump of a real (offscreen)
// window, arrive in Input on the logical canvas with y up.
TEST_F(InputTest, PlatformEventsReachInputOnTheCanvas) {
  auto window = Window::Open("input test", 540, 960);
  EventPump pump(window.get());
  pump.Poll();  // drain what the new window announced

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = 0;
  const Vec2 at = OnWindow(*window, {270, 860});
  e.button.x = static_cast<int>(at.x);
  e.button.y = static_cast<int>(at.y);
  SDL_PushEvent(&e);
  SDL_Event key{};
  key.type = SDL_KEYUP;
  key.key.keysym.sym = SDLK_m;
  SDL_PushEvent(&key);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&focus);

  FrameEvents events = pump.Poll();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // Whole window pixels land within a canvas pixel or two of the point once scaled.
  EXPECT_NEAR(Input::mousePosition().x, 270, 2);
  EXPECT_NEAR(Input::mousePosition().y, 100, 2);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::GetKeyUp(Key::kM));
  EXPECT_EQ(events.focusChanges, std::vector<bool>{false});
  EXPECT_FALSE(events.quitRequested);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  events = pump.Poll();
  EXPECT_TRUE(events.quitRequested);
  EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "the next frame aged the press";
}

// A finger makes a finger event and SDL's mouse event from it; it counts once, as a touch on a
// phone and as the mouse elsewhere, so a touch screen steers on any machine.
TEST_F(InputTest, AFingerCountsOnceAsWhatThePlatformReads) {
  auto window = Window::Open("input test", 540, 960);
  for (const bool phone : {false, true}) {
    SCOPED_TRACE(phone ? "phone" : "elsewhere");
    EventPump pump(window.get());
    Input::setPhone(phone);
    pump.Poll();
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 4;
    const Vec2 size = window->size();
    const Vec2 at = OnWindow(*window, {270, 240});
    finger.tfinger.x = at.x / size.x;
    finger.tfinger.y = at.y / size.y;
    SDL_PushEvent(&finger);
    SDL_Event synthetic{};
    synthetic.type = SDL_MOUSEBUTTONDOWN;
    synthetic.button.button = SDL_BUTTON_LEFT;
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    synthetic.button.x = static_cast<int>(at.x);
    synthetic.button.y = static_cast<int>(at.y);
    SDL_PushEvent(&synthetic);
    pump.Poll();
    if (phone) {
      ASSERT_EQ(Input::touchCount(), 1);
      EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
      EXPECT_NEAR(Input::GetTouch(0).position.x, 270, 2);
      EXPECT_NEAR(Input::GetTouch(0).position.y, 720, 2);
      EXPECT_FALSE(Input::GetMouseButtonDown(0));
    } else {
      EXPECT_EQ(Input::touchCount(), 0);
      EXPECT_TRUE(Input::GetMouseButtonDown(0));
      EXPECT_NEAR(Input::mousePosition().x, 270, 2);
      EXPECT_NEAR(Input::mousePosition().y, 720, 2);
    }
    Input::Reset();
  }
}

// The canvas fills the window's height at the largest quarter step that fits, centred between
// bars; a press in a bar is dropped with its whole drag, and a drag from the canvas into a bar
// stays on the canvas's edge.
TEST_F(InputTest, PressesInALetterboxBarAreIgnored) {
  EXPECT_FLOAT_EQ(Letterbox::FitScale({540, 960}, {1366, 768}), 0.75f);
  EXPECT_FLOAT_EQ(Letterbox::FitScale({540, 960}, {1920, 1040}), 1.0f);
  EXPECT_FLOAT_EQ(Letterbox::FitScale({540, 960}, {2560, 1400}), 1.25f);
  const Letterbox wide = Letterbox::Fit({540, 960}, {1000, 720});
  EXPECT_EQ(wide.x, 297);
  EXPECT_EQ(wide.y, 0);
  EXPECT_FALSE(wide.ToCanvas({540, 960}, {100, 300}));
  EXPECT_EQ(wide.ToCanvas({540, 960}, {100, 300}, true), (Vec2{0, 400}));
  EXPECT_EQ(wide.ToCanvas({540, 960}, {297 + 30, 300}), (Vec2{40, 400}));

  auto window = Window::Open("input test", 540, 960);
  SDL_SetWindowSize(SDL_GetWindowFromID(1), 1000, 720);
  EventPump pump(window.get());
  Input::setPhone(false);
  pump.Poll();
  const Letterbox box = window->letterbox();
  ASSERT_GT(box.x, 10) << "the window is wider than the canvas: bars left and right";
  auto push = [](Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.motion.state = SDL_BUTTON_LMASK;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<int>(x);
      e.motion.y = static_cast<int>(y);
    } else {
      e.button.x = static_cast<int>(x);
      e.button.y = static_cast<int>(y);
    }
    SDL_PushEvent(&e);
  };
  push(SDL_MOUSEBUTTONDOWN, box.x / 2, 300);  // in the left bar
  pump.Poll();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  push(SDL_MOUSEMOTION, box.x + 100, 300);
  push(SDL_MOUSEBUTTONUP, box.x + 100, 300);
  pump.Poll();
  EXPECT_FALSE(Input::GetMouseButton(0)) << "nor does its drag count";
  EXPECT_FALSE(Input::GetMouseButtonUp(0));

  push(SDL_MOUSEBUTTONDOWN, box.x + 100, 300);  // on the canvas, dragged into the bar
  push(SDL_MOUSEMOTION, box.x / 2, 300);
  pump.Poll();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition().x, 0) << "held at the canvas's edge";
}

}  // namespace
}  // namespace engine
