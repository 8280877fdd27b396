#include "app/frame_loop.h"

#include <chrono>
#include <limits>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include "engine/anim/animator.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/painter.h"
#include "engine/render/sprite_pass.h"
#include "engine/render/tilemap_pass.h"
#include "engine/services/services.h"
#include "engine/ui/draw.h"
#include "engine/ui/event_system.h"

namespace app {

FrameLoop::FrameLoop(const Options& options, engine::Scene& scene, engine::Window* window,
                     engine::AudioDevice* audio)
    : options_(options), scene_(scene), window_(window), audio_(audio), events_(window) {
  if (window_) {
    textures_.emplace(*window_);
    text_.emplace(*window_);  // throws a clear FontError when no font is installed
  }
}

bool FrameLoop::Step() {
  if (ended_) return false;
  const auto started = std::chrono::steady_clock::now();
  // Game time moves by the same step in every mode, so a run is the same in the window and
  // headless; the window only paces the frames.
  engine::Time::BeginFrame(engine::Time::kFixedStep);

  const engine::FrameEvents events = events_.Poll();
  if (feed_) feed_(frames_ + 1);
  for (bool focus : events.focusChanges)
    scene_.NotifyFocus(focus);
  if (events.quitRequested) {
    Quit();
    return false;
  }

  if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(scene_))
    physics->Step(engine::Time::kFixedStep);
  if (services_) services_->Tick(frames_ + 1);
  queue_.RunPending();
  // Button callbacks run here, outside the pipeline, and the pointer-over answers are ready for
  // the controls that read them during the update. Headless runs lay out the same canvas.
  const engine::Vec2 canvas = window_ ? engine::Vec2{static_cast<float>(window_->logicalWidth()),
                                                     static_cast<float>(window_->logicalHeight())}
                                      : engine::Vec2{540, 960};
  engine::ui::EventSystem::Process(scene_, canvas, engine::Camera::Main(scene_));
  scene_.Update();
  engine::AdvanceAnimators(scene_, engine::Time::deltaTime());
  scene_.LateUpdate();
  // Where the camera now looks, the buttons over the world step clear of each other and the HUD.
  floating_.Run(scene_, canvas, engine::Camera::Main(scene_));
  if (audio_) audio_->Advance(engine::Time::unscaledDeltaTime());
  scene_.FlushDestroyed();
  ++frames_;
  simulationMs_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (window_) Draw();
  frameMs_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (afterFrame_) afterFrame_();

  if (options_.frames && frames_ >= *options_.frames) {
    Quit();
    return false;
  }
  return true;
}

void FrameLoop::Draw() {
  engine::Painter painter(*window_);
  const engine::Camera* camera = engine::Camera::Main(scene_);
  window_->Clear(camera ? camera->background : engine::Color{0, 0, 0, 1});
  // The world in two bands with the world's UI between: the hero's figure (a higher order)
  // stands over the bars of the monsters around him, his own bar over everything.
  if (camera) {
    tiles_.Draw(scene_, *camera, painter, *textures_);
    sprites_.Collect(scene_, *camera, {painter.width(), painter.height()});
    sprites_.Draw(painter, std::numeric_limits<int>::min(), 0);
    engine::ui::DrawUI(scene_, camera, painter, *text_,
                       {.maxWorldOrder = 0, .rest = false, .shown = &canvases_});
    sprites_.Draw(painter, 1);
  }
  engine::ui::DrawUI(scene_, camera, painter, *text_,
                     {.minWorldOrder = camera ? 1 : std::numeric_limits<int>::min(),
                      .layout = camera == nullptr,
                      .shown = &canvases_});
  window_->Present();
  for (const ScreenshotRequest& shot : options_.screenshots)
    if (shot.frame == frames_) {
      if (window_->SaveScreenshot(shot.path))
        engine::log::Info("screenshot of frame {} written to {}", frames_, shot.path.string());
      else
        screenshotsOk_ = false;
    }
}

#ifdef __EMSCRIPTEN__
namespace {

// The page's hooks (web/shell.html): the first picture is there, the game stopped with an error.
EM_JS(void, PageStarted, (), {
  if (Module["packwardenStarted"]) Module["packwardenStarted"]();
});
EM_JS(void, PageStopped, (const char* why), {
  if (Module["packwardenStopped"]) Module["packwardenStopped"](UTF8ToString(why));
});

// A phone closes a hidden tab without warning: progress is saved as the page is hidden, not at
// the next frame, which a hidden page never gets.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* scene) {
  static_cast<engine::Scene*>(scene)->NotifyFocus(e->hidden == 0);
  return EM_FALSE;
}

// Leaving the page (a reload, another address) saves at once, before the page is gone.
const char* OnLeave(int, const void*, void* scene) {
  static_cast<engine::Scene*>(scene)->NotifyFocus(false);
  return nullptr;  // no question to the player
}

}  // namespace

void FrameLoop::BrowserFrame(void* self) {
  auto& loop = *static_cast<FrameLoop*>(self);
  // The browser calls at the screen's rate, which may be 120 a second; the game keeps its own.
  const int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
  const double period = 1000.0 / fps;
  const double now = emscripten_get_now();
  if (now + 1 < loop.nextFrameMs_) return;
  loop.nextFrameMs_ = std::max(loop.nextFrameMs_ + period, now);
  bool more = false;
  try {
    more = loop.Step();
  } catch (const std::exception& e) {
    // Nothing above this frame catches in the browser: the page shows why the game stopped.
    engine::log::Error("{}", e.what());
    PageStopped(e.what());
  }
  // The page takes its loading screen away once there is a picture.
  if (more && loop.frames_ == 1) PageStarted();
  if (!more) {
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_beforeunload_callback(nullptr, nullptr);
    emscripten_cancel_main_loop();
  }
}
#endif

long FrameLoop::Run() {
#ifdef __EMSCRIPTEN__
  // The browser drives the frames. Simulating an endless loop keeps this call (and the run's
  // objects on the stack below it) alive while the page plays.
  emscripten_set_visibilitychange_callback(&scene_, EM_FALSE, OnVisibility);
  emscripten_set_beforeunload_callback(&scene_, OnLeave);
  nextFrameMs_ = emscripten_get_now();
  emscripten_set_main_loop_arg(BrowserFrame, this, 0, EM_TRUE);
#endif
  using clock = std::chrono::steady_clock;
  auto next = clock::now();
  while (Step()) {
    if (!window_) continue;  // headless runs as fast as it can
    const int fps = engine::Time::targetFrameRate() > 0 ? engine::Time::targetFrameRate() : 60;
    next += std::chrono::microseconds(1000000 / fps);
    const auto now = clock::now();
    if (next > now)
      std::this_thread::sleep_until(next);
    else
      next = now;  // fell behind: do not try to catch up with a burst of frames
  }
  return frames_;
}

void FrameLoop::Quit() {
  if (ended_) return;
  ended_ = true;
  scene_.NotifyFocus(false);
  if (beforeClose_) beforeClose_();
  scene_.Clear();
}

}  // namespace app
