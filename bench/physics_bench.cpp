// The physics step with the game's kind of bodies: figures of radius 0.4, moving as the unit
// system moves them (velocity blended towards a wish every frame), inside a walled room.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/scene.h"

namespace {

using engine::Vec2;
using engine::Vec3;

struct Room {
  engine::Scene scene{"bench"};
  engine::PhysicsWorld physics{scene};
  std::vector<engine::Rigidbody2D*> bodies;
  std::vector<engine::Rigidbody2D*> leaders;  // per body, the one it presses towards

  explicit Room(float side) {
    const float t = 1;
    physics.AddStaticBox({{side / 2, -t / 2, 0}, {side / 2 + t, t / 2, 0}});
    physics.AddStaticBox({{side / 2, side + t / 2, 0}, {side / 2 + t, t / 2, 0}});
    physics.AddStaticBox({{-t / 2, side / 2, 0}, {t / 2, side / 2 + t, 0}});
    physics.AddStaticBox({{side + t / 2, side / 2, 0}, {t / 2, side / 2 + t, 0}});
  }

  engine::Rigidbody2D& Body(Vec2 at, engine::Rigidbody2D* leader) {
    engine::GameObject& go = scene.CreateObject("unit");
    go.transform.localPosition = {at.x, at.y, 0};
    auto& body = go.AddBehaviour<engine::Rigidbody2D>();
    go.AddBehaviour<engine::CircleCollider2D>().radius = 0.4f;
    body.setMass(leader ? 1.0f : 1000000.0f);
    bodies.push_back(&body);
    leaders.push_back(leader);
    return body;
  }

  // A pack: a heavy leader and its followers on a square around it, all pressing inwards.
  void Pack(Vec2 centre, int size) {
    engine::Rigidbody2D& leader = Body(centre, nullptr);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(size))));
    for (int i = 1; i < size; ++i)
      Body({centre.x + 0.8f * static_cast<float>(i % side - side / 2),
            centre.y + 0.8f * static_cast<float>(i / side - side / 2)},
           &leader);
  }

  // What the unit system does each frame: velocity blended a tenth of the way to the wish.
  void Frame() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      engine::Rigidbody2D& b = *bodies[i];
      Vec2 wish{};
      if (leaders[i] != nullptr) {
        const Vec3 me = b.transform().position();
        const Vec3 to = leaders[i]->transform().position();
        const Vec2 d{to.x - me.x, to.y - me.y};
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (len > 1e-5f) wish = {d.x / len * 3, d.y / len * 3};
      }
      const Vec2 v = b.velocity();
      b.setVelocity(v + (wish - v) * 0.1f);
    }
    physics.Step(1.0f / 60);
  }
};

void Settle(Room& room, int frames) {
  for (int i = 0; i < frames; ++i)
    room.Frame();
}

// Units spread out on a grid, one apart, none touching: the cost of bodies alone.
void BM_PhysicsStepSpread(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  Room room(static_cast<float>(side) * 2 + 4);
  for (int i = 0; i < n; ++i)
    room.Body(
        {2.0f + 2.0f * static_cast<float>(i % side), 2.0f + 2.0f * static_cast<float>(i / side)},
        nullptr);
  Settle(room, 30);
  for (auto _ : state)
    room.Frame();
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PhysicsStepSpread)->Arg(1000)->Unit(benchmark::kMillisecond);

// Ten packs of 300 pressing together, each against a wall of the room: contacts everywhere.
void BM_PhysicsStepTenPacksOf300(benchmark::State& state) {
  Room room(60);
  for (int p = 0; p < 10; ++p)
    room.Pack({p < 5 ? 0.9f : 59.1f, 6.0f + 12.0f * static_cast<float>(p % 5)}, 300);
  Settle(room, 120);
  for (auto _ : state)
    room.Frame();
  state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_PhysicsStepTenPacksOf300)->Unit(benchmark::kMillisecond);

}  // namespace
