/*
 * Builds and shapes sounds held as buffers of doubles. The oscillators map a phase in cycles to
 * one sample and keep no state, so the caller advances the phase. Noise is the exception and
 * carries its own state between calls. Mixing can push samples past 1, so Finish should run before
 * ToPcm16, which clips whatever is still out of range.
 */
#include "tools/sfxgen/synth.h"

#include <cmath>

namespace sfx {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLn2 = 0.69314718055994530942;

// Correction for an upward jump of 2 at t = 0, with t in [0, 1). It runs from -1 to 0 just after
// the jump and from 0 to 1 just before, so Saw passes through 0 there.
double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

}  // namespace

Sound Silence(double seconds) {
  return Sound(SampleAt(seconds), 0.0);
}

double Frac(double x) {
  return x - std::floor(x);
}

double Sin(double phase) {
  double x = 2 * kPi * Frac(phase);  // [0, 2 pi)
  if (x > kPi) x -= 2 * kPi;         // [-pi, pi]
  // sin(pi - x) = sin(x) folds the outer quarters inward: phase 0.4 gives 0.8 pi, then 0.2 pi.
  if (x > kPi / 2)
    x = kPi - x;
  else if (x < -kPi / 2)
    x = -kPi - x;
  const double x2 = x * x;  // Taylor series to x^13 on [-pi/2, pi/2]
  return x *
         (1 -
          x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42 * (1 - x2 / 72 * (1 - x2 / 110 * (1 - x2 / 156))))));
}

double Exp(double x) {
  if (x < -700) return 0;
  // Splits e^x into 2^k * e^r, keeping r small so 15 terms suffice. For x = 1, k = 1 and r is
  // about 0.307.
  const double k = std::floor(x / kLn2 + 0.5);
  const double r = x - k * kLn2;  // |r| <= ln 2 / 2
  double term = 1, sum = 1;
  for (int n = 1; n < 16; ++n) {
    term *= r / n;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(k));
}

double NoteHz(int midi) {
  static constexpr double kSemitone[12] = {
      1.0,
      1.0594630943592953,
      1.122462048309373,
      1.189207115002721,
      1.2599210498948732,
      1.3348398541700344,
      1.4142135623730951,
      1.4983070768766815,
      1.5874010519681994,
      1.681792830507429,
      1.7817974362806785,
      1.8877486253633868,
  };
  const int fromA = midi - 69;
  // Rounds down for negatives too, keeping step in 0..11: note 60 gives fromA -9, octave -1, step
  // 3.
  const int octave = fromA >= 0 ? fromA / 12 : -((11 - fromA) / 12);
  const int step = fromA - octave * 12;
  return std::ldexp(440.0 * kSemitone[step], octave);
}

double Saw(double phase, double dt) {
  const double p = Frac(phase);
  return 2 * p - 1 - PolyBlep(p, dt);
}

double Pulse(double phase, double dt, double duty) {
  const double p = Frac(phase);
  double v = p < duty ? 1.0 : -1.0;
  v += PolyBlep(p, dt);
  // This phase is 0 where p reaches duty, the falling edge, hence the minus.
  v -= PolyBlep(Frac(p + 1 - duty), dt);
  return v;
}

double Triangle(double phase) {
  const double p = Frac(phase + 0.25);  // starts at 0, rising
  return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}

double Noise::Next() {
  s_ ^= s_ << 13;
  s_ ^= s_ >> 17;
  s_ ^= s_ << 5;
  return static_cast<double>(s_) / 2147483647.5 - 1;
}

double Ramp(double t, double attack) {
  return t >= attack ? 1.0 : t / attack;
}

double SoftClip(double x) {
  return x / (1 + std::fabs(x));
}

void Finish(Sound& sound, double peak, double fade) {
  double max = 0;
  for (double s : sound)
    max = std::fmax(max, std::fabs(s));
  // An all-zero buffer gets gain 0 instead of a division by zero.
  const double gain = max > 0 ? peak / max : 0;
  const std::size_t fadeSamples = SampleAt(fade);
  for (std::size_t i = 0; i < sound.size(); ++i) {
    const std::size_t left = sound.size() - i;
    const double f =
        left < fadeSamples ? static_cast<double>(left) / static_cast<double>(fadeSamples) : 1;
    sound[i] *= gain * f;
  }
}

void AddWrapped(Sound& into, const Sound& part, std::size_t at) {
  for (std::size_t i = 0; i < part.size(); ++i)
    into[(at + i) % into.size()] += part[i];
}

std::vector<std::int16_t> ToPcm16(const Sound& sound) {
  std::vector<std::int16_t> out(sound.size());
  for (std::size_t i = 0; i < sound.size(); ++i) {
    // Scaling by 32767 keeps the range symmetric, so -1 becomes -32767.
    const double v = std::floor(std::fmax(-1.0, std::fmin(1.0, sound[i])) * 32767 + 0.5);
    out[i] = static_cast<std::int16_t>(v);
  }
  return out;
}

}  // namespace sfx
