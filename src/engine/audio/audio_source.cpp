/*
 * Plays clips through the device and keeps the returned voices, so that later volume changes and
 * stops reach them. One voice belongs to Play; one-shots are listed with their own scale, and
 * ended ones are dropped when the next starts.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

namespace engine {

AudioSource::AudioSource(const AudioSource& other)
    : BehaviourOf<AudioSource>(other),
      clip(other.clip),
      loop(other.loop),
      device_(other.device_),
      volume_(other.volume_) {
  // The voices are not copied, so destroying the copy cannot stop the original's sounds.
  oneShots_.reserve(kMaxVoices);
}

AudioSource::AudioSource(AudioDevice& device) : device_(&device) {
  oneShots_.reserve(kMaxVoices);  // no more sound at once than the device plays
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  device_->SetVolume(voice_, volume_);
  // At volume 0.5, a one-shot with scale 0.4 sounds at 0.2.
  for (const OneShot& s : oneShots_)
    device_->SetVolume(s.voice, volume_ * s.scale);
}

void AudioSource::Play() {
  // Without this the old voice would play on with no handle left to stop it.
  device_->Stop(voice_);
  voice_ = device_->Play(clip, volume_, loop);
}

void AudioSource::Stop() {
  device_->Stop(voice_);
  voice_ = {};
  for (const OneShot& s : oneShots_)
    device_->Stop(s.voice);
  oneShots_.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShotClip,
                              float volumeScale) {
  ForgetEnded();  // keeps the list as short as what is sounding
  const float scale = std::max(volumeScale, 0.0f);
  // An empty voice means nothing started, so it is not listed.
  if (Voice v = device_->Play(oneShotClip, volume_ * scale, false)) oneShots_.push_back({v, scale});
}

bool AudioSource::isPlaying() const {
  return device_->IsPlaying(voice_) ||
         std::any_of(oneShots_.begin(), oneShots_.end(),
                     [&](const OneShot& s) { return device_->IsPlaying(s.voice); });
}

void AudioSource::ForgetEnded() {
  std::erase_if(oneShots_, [&](const OneShot& s) { return !device_->IsPlaying(s.voice); });
}

}  // namespace engine
