#pragma once
// Where sounds are heard. Two twins behind one interface: the sound card (SDL2_mixer) and a
// silent one for headless runs and machines without sound, which still records what plays.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

/// How many sounds a device plays at once; a sound started while that many play is not heard.
inline constexpr std::size_t kMaxVoices = 32;

/// A sound that a device was asked to play; the empty voice (id 0) is no sound.
struct Voice {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
};

class AudioDevice {
 public:
  AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  virtual ~AudioDevice() = default;

  /// Starts `clip` at `volume` (0..1), repeating without end when `loop`. Sounds overlap. The
  /// empty voice when there is no clip or nothing is free to play it.
  virtual Voice Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) = 0;
  /// Stops the voice; a voice that has ended (or the empty one) is ignored.
  virtual void Stop(Voice voice) = 0;
  virtual void SetVolume(Voice voice, float volume) = 0;
  [[nodiscard]] virtual bool IsPlaying(Voice voice) const = 0;
  /// Once per frame, with the real seconds that passed: the silent twin ends its sounds by it.
  virtual void Advance(float seconds) = 0;
  /// True for the twin that makes no sound.
  [[nodiscard]] virtual bool silent() const = 0;
};

/// The device for the run: the silent twin when `headless` (no audio device is opened then) or
/// when the sound card cannot be opened (one info line says so); the game never fails for want
/// of sound. Keep it alive longer than every scene that plays through it.
std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless);

}  // namespace engine
