#include "engine/input/event_pump.h"

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstring>

#include "engine/input/input.h"
#include "engine/render/window.h"

namespace engine {
namespace {

std::atomic<bool> gSignalled{false};

extern "C" void OnSignal(int) {
  gSignalled = true;
}

// SDL gives window coordinates with y down; the game works on the logical canvas with y up.
// Positions are kept to 1/16 pixel: such values survive the flip to y down and the decimal
// text of a recording exactly, so a replay feeds the game the very numbers it saw.
float Sixteenths(float v) {
  return std::round(v * 16) / 16;
}

Vec2 ToCanvas(const Window& window, float windowX, float windowY) {
  float x = windowX, y = windowY;
  SDL_RenderWindowToLogical(static_cast<SDL_Renderer*>(window.nativeRenderer()),
                            static_cast<int>(windowX), static_cast<int>(windowY), &x, &y);
  return {Sixteenths(x), Sixteenths(static_cast<float>(window.logicalHeight()) - y)};
}

Vec2 TouchToCanvas(const Window& window, const SDL_TouchFingerEvent& f) {
  int w = 0, h = 0;
  SDL_GetWindowSize(SDL_GetWindowFromID(f.windowID), &w, &h);
  if (w == 0 || h == 0)
    SDL_GetRendererOutputSize(static_cast<SDL_Renderer*>(window.nativeRenderer()), &w, &h);
  return ToCanvas(window, f.x * static_cast<float>(w), f.y * static_cast<float>(h));
}

// Mouse events already come in logical coordinates once the renderer has a logical size.
Vec2 MouseToCanvas(const Window& window, int x, int y) {
  return {static_cast<float>(x), static_cast<float>(window.logicalHeight() - y)};
}

bool IsPlayerInput(Uint32 type) {
  switch (type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_KEYUP:
      return true;
    default:
      return false;
  }
}

int FingerId(const SDL_TouchFingerEvent& f) {
  return static_cast<int>(f.fingerId);
}

// Mouse events that SDL makes from a finger stand for that finger away from phones only.
bool Counts(Uint32 mouseId, bool phone) {
  return !phone || mouseId != SDL_TOUCH_MOUSEID;
}

void FeedKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_e:
      Input::FeedKeyUp(Key::kE);
      break;
    case SDLK_m:
      Input::FeedKeyUp(Key::kM);
      break;
    case SDLK_n:
      Input::FeedKeyUp(Key::kN);
      break;
    default:
      break;
  }
}

}  // namespace

EventPump::EventPump(Window* window) : window_(window) {
  gSignalled = false;
  const char* platform = SDL_GetPlatform();
  Input::setPhone(std::strcmp(platform, "Android") == 0 || std::strcmp(platform, "iOS") == 0);
  if (!window_) {
    // SDL turns Ctrl+C into a quit event when it has a window; headless runs catch it here.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
  }
}

EventPump::~EventPump() {
  if (!window_) {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
  }
}

FrameEvents EventPump::Poll() {
  Input::BeginFrame();
  FrameEvents events;
  events.quitRequested = gSignalled.load();
  if (!window_) return events;
  const Window& w = *window_;
  const bool phone = Input::isPhone();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (!feedsInput_ && IsPlayerInput(e.type)) continue;
    switch (e.type) {
      // A finger makes finger events and, from SDL, mouse events too; it counts once, as what
      // the game reads on this platform: touches on a phone, the mouse elsewhere.
      case SDL_FINGERDOWN:
        if (phone) Input::FeedTouchDown(FingerId(e.tfinger), TouchToCanvas(w, e.tfinger));
        break;
      case SDL_FINGERMOTION:
        if (phone) Input::FeedTouchMove(FingerId(e.tfinger), TouchToCanvas(w, e.tfinger));
        break;
      case SDL_FINGERUP:
        if (phone) Input::FeedTouchUp(FingerId(e.tfinger), TouchToCanvas(w, e.tfinger));
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && Counts(e.button.which, phone))
          Input::FeedMouseDown(MouseToCanvas(w, e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && Counts(e.button.which, phone))
          Input::FeedMouseUp(MouseToCanvas(w, e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (Counts(e.motion.which, phone))
          Input::FeedMouseMove(MouseToCanvas(w, e.motion.x, e.motion.y));
        break;
      case SDL_KEYUP:
        FeedKey(e.key.keysym.sym);
        break;
      case SDL_QUIT:
        events.quitRequested = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        events.focusChanges.push_back(false);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        events.focusChanges.push_back(true);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) events.focusChanges.push_back(false);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) events.focusChanges.push_back(true);
        break;
      default:
        break;
    }
  }
  return events;
}

}  // namespace engine
