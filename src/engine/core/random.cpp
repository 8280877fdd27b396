#include "engine/core/random.h"

namespace engine {
namespace {

std::uint32_t Rotl(std::uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace

void Rng::Seed(std::uint32_t seed) {
  // xoshiro128** must not start from all zeros; splitmix spreads any seed, zero included.
  std::uint64_t x = seed;
  for (int i = 0; i < 4; i += 2) {
    std::uint64_t v = SplitMix(x);
    s_[i] = static_cast<std::uint32_t>(v);
    s_[i + 1] = static_cast<std::uint32_t>(v >> 32);
  }
}

std::uint32_t Rng::NextU32() {
  const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Rng::Range(int min, int max) {
  if (max <= min) return min;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Multiply-shift maps 32 random bits onto the span without the bias of a modulo.
  const std::uint64_t pick = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(pick));
}

float Rng::Value() {
  // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes 1.0 reachable.
  return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Rng::Range(float min, float max) {
  return min + (max - min) * Value();
}

Rng& Random::Shared() {
  static Rng shared(1);
  return shared;
}

}  // namespace engine
