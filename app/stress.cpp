/*
 * Reduces a run to figures that can be compared with another's. FrameMeter takes a sample per
 * frame through Record, and Fill turns them into percentiles and an allocation rate; it leaves
 * peakRssMb alone, which PeakRssMb measures. Fill finds the warm-up by index, so samples must
 * arrive in frame order. StateHash stands apart and reads only the world.
 */
#include "app/stress.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "ecs/filter.h"
#include "ecs/world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "game/units/components.h"

namespace app {
namespace {

// 64-bit FNV-1a over the bytes of plain values, each of one width in every build: the browser's
// and the desktop's hashes of one game are equal.
class Hasher {
 public:
  template <class T>
  void Add(const T& value) {
    static_assert(std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t> ||
                      std::is_same_v<T, std::uint64_t> || std::is_same_v<T, float>,
                  "a fixed-width value: a size_t or a long is 4 bytes in the browser");
    unsigned char bytes[sizeof(T)];
    // The stored bits count, not the value: 0.0f and -0.0f compare equal but hash differently.
    std::memcpy(bytes, &value, sizeof(T));
    for (const unsigned char b : bytes) {
      h_ ^= b;
      h_ *= 1099511628211ull;
    }
  }
  void Add(const engine::Vec3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(const ecs::Entity& e) {
    Add(e.Id());
    Add(e.Generation());
  }
  [[nodiscard]] std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 14695981039346656037ull;
};

// Takes its own copy, because nth_element reorders the samples.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  // The nearest rank, counted from 0: of 10 samples, 0.50 gives ceil(5) - 1 = 4, the fifth
  // smallest, and 0.99 gives ceil(9.9) - 1 = 9, the largest.
  const auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
  const std::size_t at = std::min(k, v.size() - 1);
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
  return v[at];
}

}  // namespace

FrameMeter::FrameMeter(long frames, HeapCounter heap) : heap_(std::move(heap)) {
  ms_.reserve(static_cast<std::size_t>(std::max(frames, 1L)));
  drawnMs_.reserve(ms_.capacity());
  allocs_.reserve(ms_.capacity());
  // Read after the reserves, so that their allocations are not charged to the first frame.
  if (heap_) before_ = heap_();
}

void FrameMeter::Record(double simulationMs, std::optional<double> drawnMs) {
  if (ms_.size() == ms_.capacity()) return;  // a run longer than announced keeps its first frames
  ms_.push_back(simulationMs);
  if (drawnMs) drawnMs_.push_back(*drawnMs);
  // The 0 keeps this list in step with ms_ when nothing counts.
  allocs_.push_back(heap_ ? heap_() : 0);
}

void FrameMeter::Fill(StressFigures& figures) const {
  const std::size_t n = ms_.size();
  if (n == 0) return;
  // 600 frames drop 60, 100 drop 50 and a single frame drops none, so at least one sample is
  // always left.
  const std::size_t warm = n >= 120 ? 60 : n / 2;
  const std::vector<double> steady(ms_.begin() + static_cast<std::ptrdiff_t>(warm), ms_.end());
  figures.msPerFrameP50 = Percentile(steady, 0.50);
  figures.msPerFrameP99 = Percentile(steady, 0.99);
  // Every frame of a run with a window is drawn: the same steady frames.
  if (drawnMs_.size() == n) {
    // One frame without a drawn time would shift the indices, so the drawn figures then stay
    // absent.
    const std::vector<double> drawn(drawnMs_.begin() + static_cast<std::ptrdiff_t>(warm),
                                    drawnMs_.end());
    figures.msPerDrawnFrameP50 = Percentile(drawn, 0.50);
    figures.msPerDrawnFrameP99 = Percentile(drawn, 0.99);
  }
  if (heap_) {
    // The samples are running totals, so the difference of two is enough: with 600 frames,
    // allocs_[59] closes the warm-up and the last total covers the 540 after it.
    const std::uint64_t start = warm == 0 ? before_ : allocs_[warm - 1];
    figures.allocsPerFrame =
        static_cast<double>(allocs_.back() - start) / static_cast<double>(n - warm);
  }
}

std::uint64_t StateHash(ecs::World& world) {
  Hasher h;
  auto& units = world.GetFilter<ecs::Filter<ecs::Inc<game::UnitComponent>>>();
  for (const int i : units.Iterate()) {
    const game::Unit& u = units.Get1(i).value;
    h.Add(units.GetEntity(i));
    // A unit without an object or a body still adds default values, so each unit feeds in the same
    // fields.
    h.Add(u.go ? u.go->transform.position() : engine::Vec3{});
    const engine::Rigidbody2D* body = u.body.Get();
    const engine::Vec2 v = body ? body->velocity() : engine::Vec2{};
    h.Add(v.x);
    h.Add(v.y);
    h.Add(u.curHp);
    for (const auto* list : {&u.viewTargets, &u.atkTargets}) {
      // The length marks where each list ends: a target moved from the end of one to the start of
      // the other changes the hash. Targets go in as entities because addresses differ between
      // runs.
      h.Add(static_cast<std::uint64_t>(list->size()));
      for (const game::Unit* t : *list)
        h.Add(t->entity);
    }
  }
  return h.value();
}

double PeakRssMb() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace app
