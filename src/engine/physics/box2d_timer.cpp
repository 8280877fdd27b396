// Box2D's profile timers, built in place of its own: they read the wall clock several times for
// every island of every step (a crowd of lone figures is thousands of islands), only to fill a
// profile that the game never reads. Here they keep no time.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() = default;

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
  return 0.0f;
}
