#pragma once
// The device that makes no sound. It keeps track of what would be heard, so that game code that
// plays sounds can be tested headless.

#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

class SilentAudioDevice final : public AudioDevice {
 public:
  SilentAudioDevice();

  struct Sound {
    std::string clip;
    float volume = 0;
    bool loop = false;
    friend bool operator==(const Sound&, const Sound&) = default;
  };

  Voice Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
  void Stop(Voice voice) override;
  void SetVolume(Voice voice, float volume) override;
  [[nodiscard]] bool IsPlaying(Voice voice) const override;
  /// A sound that does not loop ends once this much time has passed since its start.
  void Advance(float seconds) override;
  [[nodiscard]] bool silent() const override { return true; }

  /// The sounds started, in order, with the volume they started at: the kHistory newest, so
  /// that a long headless run does not keep every sound it ever played.
  [[nodiscard]] const std::vector<Sound>& started() const { return started_; }
  static constexpr std::size_t kHistory = 256;
  /// How many sounds were started in all.
  [[nodiscard]] std::size_t startedCount() const { return startedCount_; }
  void ClearStarted() { started_.clear(); }
  /// The sounds that would be heard now, in the order they started, at their current volume.
  [[nodiscard]] std::vector<Sound> playing() const;

 private:
  struct Live {
    std::uint32_t id;
    Sound sound;
    float remaining;  // seconds; looping sounds never run out
  };
  std::vector<Sound> started_;
  std::size_t startedCount_ = 0;
  std::vector<Live> live_;
  std::uint32_t nextId_ = 1;
};

}  // namespace engine
