#pragma once
// Measuring a run under load: the time the simulation takes per frame, the memory the process
// peaked at, heap allocations per frame; and a hash of the units' state that tells whether two
// runs played the same game.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ecs {
class World;
}

namespace app {

/// Counts the process's heap allocations so far; empty where nothing counts them.
using HeapCounter = std::function<std::uint64_t()>;

struct StressFigures {
  double msPerFrameP50 = 0;
  double msPerFrameP99 = 0;
  // The whole frame, drawing and present included: only for a run with a window.
  std::optional<double> msPerDrawnFrameP50;
  std::optional<double> msPerDrawnFrameP99;
  double peakRssMb = 0;
  std::optional<double> allocsPerFrame;  // absent without a HeapCounter
};

/// Collects one sample per frame. Room for every frame is taken up front, so that recording
/// allocates nothing while the game runs.
class FrameMeter {
 public:
  FrameMeter(long frames, HeapCounter heap);
  /// At the end of each frame, with the simulation time of that frame and, in a window, the time
  /// of the whole frame.
  void Record(double simulationMs, std::optional<double> drawnMs = std::nullopt);
  /// Times and allocations of the steady frames recorded so far: all but the first second (the
  /// first half of runs shorter than two seconds), when the packs appear and every cache fills.
  void Fill(StressFigures& figures) const;

 private:
  HeapCounter heap_;
  std::vector<double> ms_;
  std::vector<double> drawnMs_;        // empty without a window
  std::vector<std::uint64_t> allocs_;  // the counter at the end of each frame
  std::uint64_t before_ = 0;           // the counter before the first frame
};

/// A hash of every unit in filter order: its entity, position, velocity, hit points and both
/// target lists (as entities). The same in every build for the same game.
[[nodiscard]] std::uint64_t StateHash(ecs::World& world);
/// The most memory the process has held in RAM, in megabytes.
[[nodiscard]] double PeakRssMb();

}  // namespace app
