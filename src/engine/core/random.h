#pragma once
// Pseudo-random numbers. `Random` is the one shared generator that all game logic draws from
// (seeded per run and per dungeon, so a seed reproduces a game); `Rng` is the same algorithm as a
// value, for draws that must not disturb the shared sequence (visual-only randomness).

#include <cstdint>

namespace engine {

class Rng {
 public:
  explicit Rng(std::uint32_t seed = 1) { Seed(seed); }

  void Seed(std::uint32_t seed);
  /// An integer in [min, max); min when max <= min.
  int Range(int min, int max);
  /// A float in [min, max], both ends included.
  float Range(float min, float max);
  /// A float in [0, 1], both ends included.
  float Value();
  std::uint32_t NextU32();

 private:
  std::uint32_t s_[4]{};
};

/// The shared generator.
class Random {
 public:
  static void InitState(std::uint32_t seed) { Shared().Seed(seed); }
  static int Range(int min, int max) { return Shared().Range(min, max); }
  static float Range(float min, float max) { return Shared().Range(min, max); }
  static float Value() { return Shared().Value(); }
  static Rng& Shared();
};

}  // namespace engine
