#pragma once
// A small synthesizer kit for the game's sounds. Everything is built from +, -, * and / on
// doubles (our own sine and exponential, no library transcendental), so every build on every
// machine writes the same bytes.

#include <cstdint>
#include <vector>

namespace sfx {

constexpr int kRate = 22050;
using Sound = std::vector<double>;  // mono samples in [-1, 1]

/// A buffer of `seconds` of silence.
Sound Silence(double seconds);
[[nodiscard]] inline double TimeOf(std::size_t sample) {
  return static_cast<double>(sample) / kRate;
}
[[nodiscard]] inline std::size_t SampleAt(double seconds) {
  return static_cast<std::size_t>(seconds * kRate);
}

double Frac(double x);
/// sin(2 pi phase), phase in cycles.
double Sin(double phase);
double Exp(double x);
/// Frequency of a MIDI note (69 is A4 = 440 Hz).
double NoteHz(int midi);

// Oscillators by phase in cycles; `dt` is the phase step per sample (frequency / rate), used to
// round off the jumps so high notes do not alias harshly.
double Saw(double phase, double dt);
double Pulse(double phase, double dt, double duty);
double Triangle(double phase);

/// Seeded white noise in [-1, 1].
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : s_(seed ? seed : 1) {}
  double Next();

 private:
  std::uint32_t s_;
};

/// One-pole low-pass: `a` near 1 lets everything through, near 0 only the lows.
class LowPass {
 public:
  explicit LowPass(double a) : a_(a) {}
  double operator()(double x) { return y_ += a_ * (x - y_); }

 private:
  double a_;
  double y_ = 0;
};

/// An oscillator's running phase, for pitches that move.
class Phase {
 public:
  /// The phase for this sample, then steps by `hz`.
  double Step(double hz) {
    const double p = phase_;
    phase_ += hz / kRate;
    return p;
  }

 private:
  double phase_ = 0;
};

/// Linear rise over `attack` seconds, then 1.
double Ramp(double t, double attack);
/// Soft saturation for punch: stays within (-1, 1).
double SoftClip(double x);
/// Scales to the given peak and fades the last `fade` seconds to zero, so no effect ends in a
/// click.
void Finish(Sound& sound, double peak, double fade = 0.01);
/// Adds `part` into `into` starting at sample `at`, wrapping around the end (for loops).
void AddWrapped(Sound& into, const Sound& part, std::size_t at);
/// 16-bit samples, rounded.
std::vector<std::int16_t> ToPcm16(const Sound& sound);

}  // namespace sfx
