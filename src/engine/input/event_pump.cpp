#include "engine/input/event_pump.h"

#include <SDL.h>

#include <atomic>
#include <csignal>

namespace engine {
namespace {

std::atomic<bool> gSignalled{false};

extern "C" void OnSignal(int) {
  gSignalled = true;
}

}  // namespace

EventPump::EventPump(bool hasWindow) : hasWindow_(hasWindow) {
  gSignalled = false;
  if (!hasWindow_) {
    // SDL turns Ctrl+C into a quit event when it has a window; headless runs catch it here.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
  }
}

EventPump::~EventPump() {
  if (!hasWindow_) {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
  }
}

FrameEvents EventPump::Poll() {
  FrameEvents events;
  events.quitRequested = gSignalled.load();
  if (!hasWindow_) return events;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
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
