#include "game/interface/sound_manager.h"

#include "engine/core/log.h"
#include "game/interface/game_settings.h"

namespace game {

void SoundManager::Awake() {
  if (ins && ins.Get() != this) {
    gameObject().Destroy();
    return;
  }
  ins = this;
  clips = engine::Clips::Load(soundsFolder_);

  auto& shot = gameObject().AddChild("one_shot").AddBehaviour<engine::AudioSource>(*device_);
  shot.loop = false;
  shot.SetVolume(kVolume);
  oneShot = shot;

  if (auto menu = clips.Find("menu")) {
    auto& source = gameObject().AddChild("menu").AddBehaviour<engine::AudioSource>(*device_);
    source.clip = std::move(menu);
    source.loop = true;
    source.SetVolume(kVolume);  // before the start, so the music never blares for a moment
    music = source;
  }
  ApplySettings();
  // The game has one scene, which lives for the whole run: nothing more keeps this object alive.
}

void SoundManager::ApplySettings() {
  soundsOn_ = GameSettings::Sounds();
  if (!music) return;
  if (!GameSettings::Music())
    music->Stop();
  else if (!music->isPlaying())
    music->Play();
}

void SoundManager::PlayOneShot(const std::string& name) {
  if (!soundsOn_) return;
  auto clip = clips.Find(name);
  if (!clip) {
    if (missing_.insert(name).second)
      engine::log::Warn("no sound \"{}\": {} is missing; it plays silently", name,
                        (soundsFolder_ / (name + ".wav")).string());
    return;
  }
  if (oneShot) oneShot->PlayOneShot(clip);
}

}  // namespace game
