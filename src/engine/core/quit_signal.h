#pragma once
// A quit asked for by a signal: Ctrl+C (SIGINT), a kill (SIGTERM) or a closed terminal (SIGHUP).
// The handler only notes the request; the frame loop reads it at every frame, and start-up reads
// it between its long steps, so that a run stops politely at any moment after main began.
//
// Install() is the first thing main does; until then a signal ends the process as it would end
// any other. The handlers stay for the rest of the process. A window's SDL keeps them: it installs
// its own only where it finds the default handler.

namespace engine::quit_signal {

/// Installs the handlers of SIGINT, SIGTERM and SIGHUP (again is harmless).
void Install();
/// Whether one of them arrived since the start (or the last Forget).
[[nodiscard]] bool Requested();
/// Forgets a request (tests that play more than one run in one process).
void Forget();

}  // namespace engine::quit_signal
