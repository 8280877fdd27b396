#pragma once
// A scene behaviour that plays clips: one clip started with Play (looping or not) and any number
// of overlapping one-shots, all at the source's volume.

#include <memory>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/scene/game_object.h"

namespace engine {

class AudioClip;

class AudioSource final : public BehaviourOf<AudioSource> {
 public:
  /// `device` must outlive the source.
  explicit AudioSource(AudioDevice& device);
  /// A copy takes the settings; what the original is playing stays with the original.
  AudioSource(const AudioSource& other);

  std::shared_ptr<const AudioClip> clip;
  /// Read when Play starts the clip.
  bool loop = false;

  [[nodiscard]] float volume() const { return volume_; }
  /// Clamped to 0..1; what is sounding now follows at once.
  void SetVolume(float volume);

  /// Starts `clip` from its beginning, replacing what an earlier Play started (one-shots go on).
  /// Does nothing without a clip.
  void Play();
  /// Stops the clip and every one-shot of this source.
  void Stop();
  /// Plays `oneShotClip` once at volume × `volumeScale`, over whatever is already sounding.
  void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShotClip, float volumeScale = 1);
  /// True while the clip of Play or any one-shot of this source is sounding.
  [[nodiscard]] bool isPlaying() const;

 protected:
  void OnDestroy() override { Stop(); }

 private:
  struct OneShot {
    Voice voice;
    float scale;
  };
  void ForgetEnded();

  AudioDevice* device_;
  float volume_ = 1;
  Voice voice_;
  std::vector<OneShot> oneShots_;
};

}  // namespace engine
