#include "tools/sfxgen/sounds.h"

#include <array>

namespace sfx {
namespace {

// A hammer on metal, twice: a few inharmonic partials that ring briefly, and a tick of noise.
Sound Craft() {
  Sound s = Silence(0.5);
  Noise noise(11);
  auto strike = [&](double start, double f0, double gain) {
    static constexpr std::array<double, 4> kRatio = {1.0, 2.76, 5.40, 8.93};
    static constexpr std::array<double, 4> kAmp = {1.0, 0.55, 0.3, 0.12};
    static constexpr std::array<double, 4> kTau = {0.11, 0.06, 0.035, 0.02};
    const std::size_t from = SampleAt(start);
    for (std::size_t i = from; i < s.size(); ++i) {
      const double t = TimeOf(i - from);
      double v = 0;
      for (std::size_t k = 0; k < kRatio.size(); ++k)
        v += kAmp[k] * Sin(f0 * kRatio[k] * t) * Exp(-t / kTau[k]);
      if (t < 0.004) v += 0.6 * noise.Next() * (1 - t / 0.004);
      s[i] += gain * v * Ramp(t, 0.0008);
    }
  };
  strike(0.0, 1320, 1.0);
  strike(0.17, 1480, 0.75);
  Finish(s, 0.8);
  return s;
}

// A knock on a plank: a low body whose pitch drops fast, a woody overtone and a short click.
Sound WoodenHit() {
  Sound s = Silence(0.2);
  Noise noise(23);
  LowPass click(0.35);
  Phase body, over;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i);
    const double hz = 150 + 90 * Exp(-t / 0.012);
    double v = Sin(body.Step(hz)) * Exp(-t / 0.045);
    v += 0.45 * Sin(over.Step(hz * 2.3)) * Exp(-t / 0.02);
    v += 0.8 * click(noise.Next()) * Exp(-t / 0.006);
    s[i] = v * Ramp(t, 0.0005);
  }
  Finish(s, 0.85);
  return s;
}

// A growl: a rough low sawtooth that swells and sinks, with a throaty flutter and breath.
Sound Monster() {
  const double length = 0.6;
  Sound s = Silence(length);
  Noise noise(37), breathNoise(41);
  LowPass wander(0.002), tone(0.18), breath(0.15);
  Phase saw, sub;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i);
    const double jitter = wander(noise.Next()) * 40;  // slow random wobble
    const double hz = (75 + 30 * Sin(0.5 * t / length)) * (1 + 0.08 * jitter);
    double v = 0.7 * Saw(saw.Step(hz), hz / kRate);
    v += 0.3 * Pulse(sub.Step(hz * 0.5), hz * 0.5 / kRate, 0.3);
    v *= 0.65 + 0.35 * Sin(31 * t);
    v = tone(v) + 0.15 * breath(breathNoise.Next());
    const double release = t > length - 0.15 ? (length - t) / 0.15 : 1;
    s[i] = v * Ramp(t, 0.05) * release;
  }
  Finish(s, 0.8);
  return s;
}

// A comic raspberry: a muffled low pulse that sags in pitch and flutters.
Sound Fart() {
  const double length = 0.65;
  Sound s = Silence(length);
  Noise noise(53);
  LowPass wander(0.004), muffle(0.12), muffle2(0.3);
  Phase buzz;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i);
    const double jitter = wander(noise.Next()) * 30;
    const double hz = 62 + 40 * Exp(-t / 0.25) + 6 * Sin(7.5 * t) + 4 * jitter;
    const double duty = 0.32 + 0.08 * Sin(3 * t);
    double v = Pulse(buzz.Step(hz), hz / kRate, duty);
    v *= 0.75 + 0.25 * Sin(23 * t);
    v = muffle2(muffle(v));
    const double release = t > length - 0.2 ? (length - t) / 0.2 : 1;
    s[i] = v * Ramp(t, 0.02) * release;
  }
  Finish(s, 0.6);  // a dense buzz: a lower peak keeps it as loud as the others
  return s;
}

// A sparkle: a quick rising bell arpeggio with tiny high glints scattered over it.
Sound CollectLoot() {
  Sound s = Silence(0.6);
  static constexpr std::array<int, 4> kNotes = {88, 92, 95, 100};  // E6 G#6 B6 E7
  for (std::size_t n = 0; n < kNotes.size(); ++n) {
    const double hz = NoteHz(kNotes[n]);
    const std::size_t from = SampleAt(0.055 * static_cast<double>(n));
    for (std::size_t i = from; i < s.size(); ++i) {
      const double t = TimeOf(i - from);
      const double v = 0.6 * Sin(hz * t) + 0.25 * Triangle(2 * hz * t);
      s[i] += v * Ramp(t, 0.002) * Exp(-t / 0.12);
    }
  }
  Noise pick(67);
  for (int g = 0; g < 14; ++g) {
    const double start = 0.05 + 0.45 * (pick.Next() + 1) / 2;
    const double hz = 3000 + 1500 * (pick.Next() + 1);
    const double amp = 0.15 + 0.075 * (pick.Next() + 1);
    const std::size_t from = SampleAt(start);
    for (std::size_t i = from; i < s.size(); ++i) {
      const double t = TimeOf(i - from);
      s[i] += amp * Sin(hz * t) * Ramp(t, 0.001) * Exp(-t / 0.025);
    }
  }
  Finish(s, 0.75);
  return s;
}

// Something popping up: a rounded upward sweep and a brighter blip after it.
Sound ButtonAppears() {
  Sound s = Silence(0.3);
  Phase pop, body, blip;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i);
    const double hz = 280 + 560 * (1 - Exp(-t / 0.04));
    double v = Sin(pop.Step(hz)) + 0.3 * Triangle(body.Step(hz * 0.5));
    v *= Ramp(t, 0.003) * Exp(-t / 0.09);
    if (t >= 0.09) {
      const double u = t - 0.09;
      const double bhz = 1100 + 400 * (1 - Exp(-u / 0.03));
      v += 0.5 * Sin(blip.Step(bhz)) * Ramp(u, 0.002) * Exp(-u / 0.05);
    }
    s[i] = v;
  }
  Finish(s, 0.8);
  return s;
}

// A zap: a bright square and saw that dive from a whistle to a buzz, with a fast shiver.
Sound Laser() {
  Sound s = Silence(0.32);
  LowPass soften(0.6);
  Phase sq, sw;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i);
    const double hz = (180 + 1900 * Exp(-t / 0.06)) * (1 + 0.03 * Sin(45 * t));
    double v = 0.6 * Pulse(sq.Step(hz), hz / kRate, 0.5);
    v += 0.4 * Saw(sw.Step(hz * 1.5), hz * 1.5 / kRate);
    s[i] = soften(v) * Ramp(t, 0.001) * Exp(-t / 0.12);
  }
  Finish(s, 0.7, 0.02);
  return s;
}

// A punch landing: a deep thump that drops in pitch, a crack of noise, driven into saturation.
Sound Hit() {
  Sound s = Silence(0.25);
  Noise noise(79);
  LowPass crack(0.5);
  Phase thump;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = TimeOf(i);
    const double hz = 48 + 130 * Exp(-t / 0.025);
    const double p = thump.Step(hz);
    double v = Sin(p) * Exp(-t / 0.08);
    v += 0.3 * Sin(p * 3.1) * Exp(-t / 0.03);
    v += 0.7 * crack(noise.Next()) * Exp(-t / 0.018);
    s[i] = SoftClip(1.6 * v * Ramp(t, 0.0005));
  }
  Finish(s, 0.9);
  return s;
}

// The music: a calm chiptune loop in A minor, 8 bars at 90 beats a minute. Every note is rendered
// on its own and added around the end of the buffer, so tails that pass the end continue at the
// start and the loop has no seam.
constexpr int kEighth = kRate * 60 / 90 / 2;  // samples; 90 bpm divides the rate evenly
constexpr int kBars = 8;

struct Voice {
  enum class Wave { kTriangle, kPulse } wave;
  double duty;
  double gain;
  double attack, decay, sustain, release;  // seconds, except sustain (a level)
  double vibrato;                          // depth as a frequency ratio, after a delay
  double lowpass;
};

struct Chord {
  int root;                  // bass note
  std::array<int, 4> tones;  // arpeggio notes
};

struct Note {
  int step;  // eighth within the bar
  int len;   // eighths
  int midi;
};

Sound RenderNote(const Voice& voice, double hz, double gate) {
  Sound part = Silence(gate + voice.release);
  LowPass filter(voice.lowpass);
  Phase phase;
  for (std::size_t i = 0; i < part.size(); ++i) {
    const double t = TimeOf(i);
    const double vib = t > 0.18 ? 1 + voice.vibrato * Sin(5 * (t - 0.18)) : 1;
    const double f = hz * vib;
    const double p = phase.Step(f);
    const double raw =
        voice.wave == Voice::Wave::kTriangle ? Triangle(p) : Pulse(p, f / kRate, voice.duty);
    double env = t < voice.attack
                     ? t / voice.attack
                     : voice.sustain + (1 - voice.sustain) * Exp(-(t - voice.attack) / voice.decay);
    if (t > gate) env *= 1 - (t - gate) / voice.release;
    part[i] = filter(raw) * env * voice.gain;
  }
  return part;
}

Sound Menu() {
  static constexpr Voice kBass{Voice::Wave::kTriangle, 0, 0.24, 0.006, 0.25, 0.55, 0.05, 0, 1};
  static constexpr Voice kArp{Voice::Wave::kPulse, 0.25, 0.08, 0.003, 0.09, 0, 0.03, 0, 0.35};
  static constexpr Voice kLead{Voice::Wave::kPulse, 0.5, 0.14, 0.02, 0.4, 0.7, 0.08, 0.004, 0.25};
  static constexpr std::array<Chord, kBars> kChords = {{
      {45, {57, 60, 64, 69}},  // Am
      {41, {57, 60, 65, 69}},  // F
      {48, {55, 60, 64, 67}},  // C
      {43, {55, 59, 62, 67}},  // G
      {45, {57, 60, 64, 69}},  // Am
      {41, {57, 60, 65, 69}},  // F
      {38, {57, 62, 65, 69}},  // Dm
      {40, {56, 59, 64, 68}},  // E
  }};
  static constexpr std::array<std::array<Note, 4>, kBars> kMelody = {{
      {{{0, 2, 69}, {2, 2, 72}, {4, 3, 76}, {7, 1, 74}}},
      {{{0, 4, 72}, {4, 2, 69}, {6, 2, 72}, {0, 0, 0}}},
      {{{0, 2, 67}, {2, 2, 72}, {4, 2, 76}, {6, 2, 79}}},
      {{{0, 6, 74}, {6, 2, 71}, {0, 0, 0}, {0, 0, 0}}},
      {{{0, 2, 72}, {2, 2, 76}, {4, 3, 81}, {7, 1, 79}}},
      {{{0, 4, 77}, {4, 2, 76}, {6, 2, 72}, {0, 0, 0}}},
      {{{0, 2, 74}, {2, 2, 77}, {4, 2, 76}, {6, 2, 74}}},
      {{{0, 4, 71}, {4, 2, 76}, {6, 2, 68}, {0, 0, 0}}},
  }};
  static constexpr std::array<int, 4> kBassSteps = {0, 7, 12, 7};  // root, fifth, octave, fifth
  static constexpr std::array<int, 8> kArpOrder = {0, 1, 2, 3, 2, 1, 2, 1};

  const double eighth = static_cast<double>(kEighth) / kRate;
  Sound loop(static_cast<std::size_t>(kBars * 8 * kEighth), 0.0);
  auto at = [](int bar, int step) { return static_cast<std::size_t>((bar * 8 + step) * kEighth); };
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = kChords[static_cast<std::size_t>(bar)];
    for (int q = 0; q < 4; ++q)
      AddWrapped(loop,
                 RenderNote(kBass, NoteHz(chord.root + kBassSteps[static_cast<std::size_t>(q)]),
                            eighth * 1.8),
                 at(bar, q * 2));
    for (int e = 0; e < 8; ++e)
      AddWrapped(
          loop,
          RenderNote(
              kArp,
              NoteHz(chord.tones[static_cast<std::size_t>(kArpOrder[static_cast<std::size_t>(e)])]),
              eighth * 0.5),
          at(bar, e));
    for (const Note& n : kMelody[static_cast<std::size_t>(bar)])
      if (n.len > 0)
        AddWrapped(loop, RenderNote(kLead, NoteHz(n.midi), eighth * n.len * 0.92), at(bar, n.step));
  }

  // A soft shaker on the off-beats keeps it moving.
  Noise noise(97);
  for (int e = 1; e < kBars * 8; e += 2) {
    Sound hat = Silence(0.06);
    LowPass tone(0.5);
    for (std::size_t i = 0; i < hat.size(); ++i) {
      const double t = TimeOf(i);
      hat[i] = 0.025 * tone(noise.Next()) * Ramp(t, 0.002) * Exp(-t / 0.02);
    }
    AddWrapped(loop, hat, static_cast<std::size_t>(e * kEighth));
  }

  Finish(loop, 0.7, 0);  // no fade: the end runs on into the start
  return loop;
}

}  // namespace

std::vector<NamedSound> AllSounds() {
  std::vector<NamedSound> out;
  out.push_back({"craft", Craft()});
  out.push_back({"wooden_hit", WoodenHit()});
  out.push_back({"monster-1", Monster()});
  out.push_back({"fart", Fart()});
  out.push_back({"collect_loot", CollectLoot()});
  out.push_back({"button_appears", ButtonAppears()});
  out.push_back({"laser", Laser()});
  out.push_back({"Hit_1", Hit()});
  out.push_back({"menu", Menu()});
  return out;
}

}  // namespace sfx
