#pragma once
// The game's sounds: every clip is loaded once when the manager is created; effects play as
// overlapping one-shots on one source, and the music "menu" loops on another. One instance for the
// whole run: a second one removes itself.

#include <filesystem>
#include <set>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"

namespace game {

class SoundManager : public engine::BehaviourOf<SoundManager> {
 public:
  static constexpr float kVolume = 0.5f;

  /// `soundsFolder` holds one WAV file per clip, named by the clip; `device` outlives the scene.
  SoundManager(engine::AudioDevice& device, std::filesystem::path soundsFolder)
      : device_(&device), soundsFolder_(std::move(soundsFolder)) {}

  /// The live instance; empty before the first one is created and after it is gone.
  static inline engine::Ref<SoundManager> ins;

  engine::Clips clips;
  engine::Ref<engine::AudioSource> oneShot;
  /// Empty when there is no clip "menu".
  engine::Ref<engine::AudioSource> music;

  /// Plays the clip once over whatever is sounding; a name without a clip plays nothing and
  /// warns once, naming the file it lacks.
  void PlayOneShot(const std::string& name);
  /// Follows the player's switches: the music stops or starts again, and effects stay silent
  /// while sounds are off.
  void ApplySettings();

 protected:
  /// Loads the clips (a content error names the file) and starts the music.
  void Awake() override;
  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(oneShot);
    map.Remap(music);
  }

 private:
  engine::AudioDevice* device_;
  std::filesystem::path soundsFolder_;
  std::set<std::string, std::less<>> missing_;  // names already warned about
  bool soundsOn_ = true;
};

}  // namespace game
