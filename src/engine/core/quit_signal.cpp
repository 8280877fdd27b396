/*
 * Turns three signals into one process-wide flag that repeated reads leave set.
 */
#include "engine/core/quit_signal.h"

#include <atomic>
#include <csignal>
#include <initializer_list>

namespace engine::quit_signal {
namespace {

// The one thing a handler may touch.
std::atomic<bool> gRequested{false};
// With a locking atomic, a handler interrupting the lock's holder could deadlock.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnQuitSignal(int) {
  gRequested.store(true);
}

}  // namespace

void Install() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP})
    std::signal(sig, OnQuitSignal);
}

bool Requested() {
  return gRequested.load();
}

void Forget() {
  // Several signals before this count as one request, cleared together.
  gRequested.store(false);
}

}  // namespace engine::quit_signal
