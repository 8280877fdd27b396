#include "engine/input/event_pump.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/quit_signal.h"
#include "engine/input/input.h"
#include "engine/render/window.h"

namespace engine {
namespace {

// SDL gives window coordinates with y down; the game works on the logical canvas with y up.
// Positions are kept to 1/16 pixel: such values survive the flip to y down and the decimal
// text of a recording exactly, so a replay feeds the game the very numbers it saw.
float Sixteenths(float v) {
  return std::round(v * 16) / 16;
}

// A point in a letterbox bar is nothing on the canvas; `clamp` moves it to the canvas's edge
// instead, for a drag that began on the canvas and left it.
std::optional<Vec2> ToCanvas(const Window& window, float windowX, float windowY, bool clamp) {
  const std::optional<Vec2> at = window.WindowToCanvas({windowX, windowY}, clamp);
  if (!at) return std::nullopt;
  return Vec2{Sixteenths(at->x), Sixteenths(static_cast<float>(window.logicalHeight()) - at->y)};
}

std::optional<Vec2> TouchToCanvas(const Window& window, const SDL_TouchFingerEvent& f, bool clamp) {
  const Vec2 size = window.size();
  return ToCanvas(window, f.x * size.x, f.y * size.y, clamp);
}

bool IsPlayerInput(Uint32 type) {
  switch (type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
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
    case SDLK_p:
      Input::FeedKeyUp(Key::kP);
      break;
    case SDLK_ESCAPE:
      Input::FeedKeyUp(Key::kEscape);
      break;
    default:
      break;
  }
}

}  // namespace

EventPump::EventPump(Window* window) : window_(window) {
  // A signal that came during start-up is kept: the first frame hears it.
  quit_signal::Install();
  const char* platform = SDL_GetPlatform();
  Input::setPhone(std::strcmp(platform, "Android") == 0 || std::strcmp(platform, "iOS") == 0);
#ifdef __EMSCRIPTEN__
  // A browser plays as a phone where the screen takes touches, else with the mouse.
  Input::setPhone(EM_ASM_INT({ return navigator.maxTouchPoints > 0 ? 1 : 0; }) != 0);
#endif
}

EventPump::~EventPump() = default;

FrameEvents EventPump::Poll() {
  Input::BeginFrame();
  FrameEvents events;
  events.quitRequested = quit_signal::Requested();
  if (!window_) return events;
  const Window& w = *window_;
  const bool phone = Input::isPhone();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (!feedsInput_ && IsPlayerInput(e.type)) continue;
    switch (e.type) {
      // A finger makes finger events and, from SDL, mouse events too; it counts once, as what
      // the game reads on this platform: touches on a phone, the mouse elsewhere.
      // A press in a letterbox bar is ignored, with the rest of its drag: no stick would show
      // where the player pressed.
      case SDL_FINGERDOWN:
        if (phone) {
          if (auto at = TouchToCanvas(w, e.tfinger, false))
            Input::FeedTouchDown(FingerId(e.tfinger), *at);
          else
            ignoredFingers_.push_back(FingerId(e.tfinger));
        }
        break;
      case SDL_FINGERMOTION:
        if (phone && !Ignored(FingerId(e.tfinger)))
          Input::FeedTouchMove(FingerId(e.tfinger), *TouchToCanvas(w, e.tfinger, true));
        break;
      case SDL_FINGERUP:
        if (phone && !Ignored(FingerId(e.tfinger)))
          Input::FeedTouchUp(FingerId(e.tfinger), *TouchToCanvas(w, e.tfinger, true));
        std::erase(ignoredFingers_, FingerId(e.tfinger));
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && Counts(e.button.which, phone)) {
          const auto at =
              ToCanvas(w, static_cast<float>(e.button.x), static_cast<float>(e.button.y), false);
          mouseIgnored_ = !at;
          if (at) Input::FeedMouseDown(*at);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && Counts(e.button.which, phone)) {
          if (!mouseIgnored_)
            Input::FeedMouseUp(
                *ToCanvas(w, static_cast<float>(e.button.x), static_cast<float>(e.button.y), true));
          mouseIgnored_ = false;
        }
        break;
      case SDL_MOUSEWHEEL:
        if (Counts(e.wheel.which, phone)) {
          const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
          Input::FeedMouseWheel(
              {flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y)});
        }
        break;
      case SDL_MOUSEMOTION:
        if (Counts(e.motion.which, phone) && !mouseIgnored_)
          if (auto at =
                  ToCanvas(w, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), true))
            Input::FeedMouseMove(*at);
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
