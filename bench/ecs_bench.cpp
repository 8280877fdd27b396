// Filter iteration against the same work on a plain array, and entity churn.
#include <benchmark/benchmark.h>

#include <vector>

#include "ecs/filter.h"
#include "ecs/world.h"

namespace {

struct Position {
  float x;
  float y;
};
struct Velocity {
  float x;
  float y;
};
using Moving = ecs::Filter<ecs::Inc<Position, Velocity>>;

constexpr int kEntities = 100'000;

// The world is filled before the timed loop, so only the iteration is measured. Positions keep
// growing from pass to pass, which does not change the amount of work.
void BM_FilterIterate(benchmark::State& state) {
  ecs::World world;
  for (int i = 0; i < kEntities; ++i) {
    const ecs::Entity e = world.NewEntity();
    e.Get<Position>() = {static_cast<float>(i), 0.0F};
    e.Get<Velocity>() = {1.0F, 0.5F};
  }
  auto& moving = world.GetFilter<Moving>();
  for (auto _ : state) {
    for (int i : moving.Iterate()) {
      Position& p = moving.Get1(i);
      const Velocity& v = moving.Get2(i);
      p.x += v.x;
      p.y += v.y;
    }
    // Makes the compiler treat the stores as visible, so that it cannot drop them or merge passes.
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(moving.Get1(0));
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_FilterIterate);

// The baseline: the same start values and the same additions as BM_FilterIterate, with position
// and velocity side by side in one array. Keep the two loops alike, or their rates no longer
// compare.
void BM_ArrayIterate(benchmark::State& state) {
  struct Body {
    Position p;
    Velocity v;
  };
  std::vector<Body> bodies(kEntities);
  for (int i = 0; i < kEntities; ++i)
    bodies[i] = {{static_cast<float>(i), 0.0F}, {1.0F, 0.5F}};
  for (auto _ : state) {
    for (Body& b : bodies) {
      b.p.x += b.v.x;
      b.p.y += b.v.y;
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(bodies.data());
  // Reported as entities per second, the same unit as for the filter.
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_ArrayIterate);

void BM_CreateDestroy(benchmark::State& state) {
  ecs::World world;
  world.GetFilter<Moving>();  // a watching filter is part of the real cost
  // Allocated once outside the loop, so the cost of the handle array is not measured.
  std::vector<ecs::Entity> made(kEntities);
  for (auto _ : state) {
    for (ecs::Entity& e : made) {
      e = world.NewEntity();
      e.Get<Position>() = {1.0F, 2.0F};
      e.Get<Velocity>() = {3.0F, 4.0F};
    }
    benchmark::ClobberMemory();
    // Destroying them within the pass is part of the measurement, and it keeps entities from
    // piling up in the world. One item is therefore a creation, two components and a destruction.
    for (const ecs::Entity e : made)
      e.Destroy();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(made.data());
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_CreateDestroy);

}  // namespace
