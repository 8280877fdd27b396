#include "engine/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/event_pump.h"
#include "engine/render/window.h"

namespace engine {
namespace {

class InputTest : public testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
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
  e.button.x = 270;
  e.button.y = 860;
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
  EXPECT_EQ(Input::mousePosition(), (Vec2{270, 100}));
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
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    SDL_PushEvent(&finger);
    SDL_Event synthetic{};
    synthetic.type = SDL_MOUSEBUTTONDOWN;
    synthetic.button.button = SDL_BUTTON_LEFT;
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    synthetic.button.x = 270;
    synthetic.button.y = 240;
    SDL_PushEvent(&synthetic);
    pump.Poll();
    if (phone) {
      ASSERT_EQ(Input::touchCount(), 1);
      EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
      EXPECT_EQ(Input::GetTouch(0).position, (Vec2{270, 720}));
      EXPECT_FALSE(Input::GetMouseButtonDown(0));
    } else {
      EXPECT_EQ(Input::touchCount(), 0);
      EXPECT_TRUE(Input::GetMouseButtonDown(0));
      EXPECT_EQ(Input::mousePosition(), (Vec2{270, 720}));
    }
    Input::Reset();
  }
}

}  // namespace
}  // namespace engine
