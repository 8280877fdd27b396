#include "ecs/systems.h"

namespace ecs {

Systems::~Systems() {
  if (state_ == State::kRunning) Destroy();
}

void Systems::Init() {
  if (state_ != State::kBuilding) return;
  Injector injector(world_, registry_);
  for (const auto& system : systems_)
    system->Inject(injector);
  // Running before the Init phases, so a failing Init still gets every Destroy phase.
  state_ = State::kRunning;
  for (const auto& system : systems_)
    system->Init();
}

void Systems::Run() {
  if (state_ == State::kBuilding) throw std::logic_error("ecs::Systems::Run: before Init");
  if (state_ == State::kEnded) return;
  for (const auto& system : systems_)
    system->Run();
}

void Systems::Destroy() {
  const bool started = state_ == State::kRunning;
  state_ = State::kEnded;
  if (!started) return;
  for (const auto& system : systems_)
    system->Destroy();
}

}  // namespace ecs
