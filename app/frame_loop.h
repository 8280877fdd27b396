#pragma once
// One frame of the game, in the fixed order: input, physics, queued callbacks, the pipeline and
// the behaviours, late update, end-of-frame destruction, drawing.

#include <functional>
#include <optional>

#include "app/options.h"
#include "engine/core/main_thread_queue.h"
#include "engine/input/event_pump.h"
#include "engine/render/sprite_pass.h"
#include "engine/render/texture_cache.h"
#include "engine/render/tilemap_pass.h"
#include "engine/render/window.h"
#include "engine/scene/scene.h"
#include "engine/ui/floating_layout.h"
#include "engine/ui/text.h"

namespace engine {
class AudioDevice;
namespace services {
class Services;
}
namespace ui {
class Canvas;
}
}  // namespace engine

namespace app {

class FrameLoop {
 public:
  /// `window` is nullptr for a headless run; `audio` may be nullptr where nothing plays.
  FrameLoop(const Options& options, engine::Scene& scene, engine::Window* window,
            engine::AudioDevice* audio = nullptr);

  /// Runs one frame; false once the run has ended (frame limit or quit request).
  bool Step();
  /// Runs frames until the run ends; returns the number of frames run. In the browser the
  /// browser calls the frames from then on, and the call does not come back.
  long Run();
  /// The quit request: the focus-loss notice first (so progress is saved), then the scene closes.
  void Quit();
  /// Called every frame right after the platform's events, with the frame's number (1 is the
  /// first), to feed recorded or scripted input through the same path.
  void SetInputFeed(std::function<void(long frame)> feed) { feed_ = std::move(feed); }

  /// Called once as the run ends, after the focus-loss notice and before the scene closes: the
  /// last moment at which the game's state can be read.
  void SetBeforeClose(std::function<void()> hook) { beforeClose_ = std::move(hook); }
  /// Ticked every frame before the main-thread queue runs, so what they answered by then is
  /// handled in that frame.
  void SetServices(engine::services::Services* services) { services_ = services; }
  /// Called at the end of every frame, after drawing and before a frame limit ends the run.
  void SetAfterFrame(std::function<void()> hook) { afterFrame_ = std::move(hook); }
  /// Milliseconds that the last frame took without drawing: input, physics, the game, the
  /// behaviours, animators, the camera and the end-of-frame destruction.
  [[nodiscard]] double lastSimulationMs() const { return simulationMs_; }
  /// Milliseconds that the whole last frame took, drawing and present included.
  [[nodiscard]] double lastFrameMs() const { return frameMs_; }

  [[nodiscard]] long framesRun() const { return frames_; }
  /// The number of the frame being run (1 is the first).
  [[nodiscard]] long currentFrame() const { return frames_ + 1; }
  /// While false (a replay), the platform's own touches, mouse and keys are dropped.
  void setPlatformInput(bool on) { events_.setFeedsInput(on); }
  [[nodiscard]] bool screenshotsOk() const { return screenshotsOk_; }
  [[nodiscard]] engine::MainThreadQueue& mainThreadQueue() { return queue_; }

 private:
  void Draw();
#ifdef __EMSCRIPTEN__
  static void BrowserFrame(void* self);
  double nextFrameMs_ = 0;
#endif

  const Options& options_;
  engine::Scene& scene_;
  engine::Window* window_;
  engine::AudioDevice* audio_;
  engine::services::Services* services_ = nullptr;
  engine::EventPump events_;
  engine::MainThreadQueue queue_;
  std::optional<engine::TextureCache> textures_;  // with a window only
  engine::SpritePass sprites_;                    // its room kept from frame to frame
  engine::TilemapPass tiles_;                     // pictures of the map kept likewise
  engine::ui::FloatingLayout floating_;           // the same
  std::vector<engine::ui::Canvas*> canvases_;     // the frame's canvases in view, for both passes
  std::optional<engine::ui::TextRenderer> text_;  // with a window only
  std::function<void(long)> feed_;
  std::function<void()> beforeClose_;
  std::function<void()> afterFrame_;
  double simulationMs_ = 0;
  double frameMs_ = 0;
  long frames_ = 0;
  bool ended_ = false;
  bool screenshotsOk_ = true;
};

}  // namespace app
